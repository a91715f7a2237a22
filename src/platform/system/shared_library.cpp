#include "platform/system/shared_library.h"

#include <dlfcn.h>

#include <utility>

namespace kavlen {

SharedLibrary& SharedLibrary::operator=(SharedLibrary&& other) noexcept {
    if (this != &other) {
        Close();
        handle_ = std::exchange(other.handle_, nullptr);
        lastError_ = std::move(other.lastError_);
    }
    return *this;
}

bool SharedLibrary::Open(const std::string& absoluteHostPath) {
    Close();
    lastError_.clear();
    if (absoluteHostPath.empty() || absoluteHostPath.front() != '/') {
        lastError_ = "not an absolute path: " + absoluteHostPath;
        return false;
    }
    return Load(absoluteHostPath);
}

bool SharedLibrary::OpenInstalled(const std::string& sharedObjectName) {
    Close();
    lastError_.clear();
    if (sharedObjectName.empty() || sharedObjectName.find('/') != std::string::npos) {
        lastError_ = "not a shared-object name: " + sharedObjectName;
        return false;
    }
    return Load(sharedObjectName);
}

bool SharedLibrary::Load(const std::string& name) {
    handle_ = dlopen(name.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!handle_) {
        const char* reason = dlerror();
        lastError_ = reason ? reason : "cannot load " + name;
        return false;
    }
    return true;
}

void SharedLibrary::Close() {
    if (handle_) dlclose(handle_);
    handle_ = nullptr;
}

void* SharedLibrary::Symbol(const char* name) const {
    if (!handle_) return nullptr;
    return dlsym(handle_, name);
}

}  // namespace kavlen
