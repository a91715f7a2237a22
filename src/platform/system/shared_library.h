#pragma once
// Dynamic libraries: the stand-in for LoadLibrary, GetProcAddress and
// FreeLibrary.
//
// A library is loaded only by its full host path. A bare name would make the
// dynamic loader search the library path and the current directory, and a
// relative path would be taken from the current directory, which is the
// shared data directory: a file planted there must never run. A library of
// the system (libcurl) is loaded by its shared-object name alone, searched
// only where the dynamic loader finds the program's own libraries.

#include <string>

namespace kavlen {

class SharedLibrary {
public:
    SharedLibrary() = default;
    ~SharedLibrary() { Close(); }
    SharedLibrary(SharedLibrary&& other) noexcept : handle_(other.handle_) {
        other.handle_ = nullptr;
    }
    SharedLibrary& operator=(SharedLibrary&& other) noexcept;
    SharedLibrary(const SharedLibrary&) = delete;
    SharedLibrary& operator=(const SharedLibrary&) = delete;

    // Loads the library at an absolute host path (see platform/host_path.h).
    // A path that is not absolute is refused. False, with nothing loaded, when
    // the file is missing or no library; the reason is in LastError().
    bool Open(const std::string& absoluteHostPath);
    // Loads an installed library by its shared-object name ("libcurl.so.4"),
    // as the dynamic loader finds the libraries a program is linked with; a
    // name holding a "/" is refused.
    bool OpenInstalled(const std::string& sharedObjectName);
    // Unloads the library; nothing when none is loaded.
    void Close();
    bool IsLoaded() const { return handle_ != nullptr; }

    // The address of an exported symbol, or nullptr when the library has no
    // such export or nothing is loaded.
    void* Symbol(const char* name) const;

    const std::string& LastError() const { return lastError_; }

private:
    bool Load(const std::string& name);

    void* handle_ = nullptr;
    std::string lastError_;
};

}  // namespace kavlen
