#include "platform/system/registry.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstdlib>

namespace kavlen {

namespace {

std::string ConfigFolder() {
    const char* config = std::getenv("XDG_CONFIG_HOME");
    if (config && *config == '/') return std::string(config) + "/kavlen";
    const char* home = std::getenv("HOME");
    return std::string(home && *home ? home : "") + "/.config/kavlen";
}

bool MakeFolder(const std::string& path) {
    if (mkdir(path.c_str(), 0700) == 0 || errno == EEXIST) return true;
    if (errno != ENOENT) return false;
    std::size_t cut = path.rfind('/');
    if (cut == std::string::npos || cut == 0) return false;
    return MakeFolder(path.substr(0, cut)) && (mkdir(path.c_str(), 0700) == 0 || errno == EEXIST);
}

}  // namespace

std::string RegistryFileName() {
    return ConfigFolder() + "/registry.ini";
}

bool EnsureRegistryFolder() {
    return MakeFolder(ConfigFolder());
}

std::string RegistryKeySection(std::string_view root, std::string_view keyPath,
                               std::string_view subKey) {
    std::string section(root);
    if (!keyPath.empty() && keyPath.front() != '\\') section += '\\';
    section += keyPath;
    if (!subKey.empty()) {
        if (section.back() != '\\') section += '\\';
        section += subKey;
    }
    return section;
}

}  // namespace kavlen
