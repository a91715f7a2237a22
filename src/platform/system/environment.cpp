#include "platform/system/environment.h"

#include <cstdlib>

namespace kavlen {

std::optional<std::string> GetEnvironmentVariable(std::string_view name) {
    std::string key(name);
    if (key.empty() || key.find('=') != std::string::npos) return std::nullopt;
    const char* value = std::getenv(key.c_str());
    if (!value) return std::nullopt;
    return std::string(value);
}

}  // namespace kavlen
