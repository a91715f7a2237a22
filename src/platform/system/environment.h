#pragma once
// The process environment, as GetEnvironmentVariable gives it.

#include <optional>
#include <string>
#include <string_view>

namespace kavlen {

// The value of the variable, or nothing when it is not set.
std::optional<std::string> GetEnvironmentVariable(std::string_view name);

}  // namespace kavlen
