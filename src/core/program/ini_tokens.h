#pragma once
// The pieces of an INI value as the settings readers take it apart: a list
// split at a separator (commas between tokens, colons between sub-values),
// a name compared as a prefix, and the text after a token's first colon.

#include <string>
#include <string_view>
#include <vector>

namespace kavlen {

// Every piece, empty ones included ("a,,b" gives three).
inline std::vector<std::string> SplitText(std::string_view text, char separator) {
    std::vector<std::string> parts;
    std::size_t at = 0;
    for (;;) {
        std::size_t cut = text.find(separator, at);
        parts.emplace_back(
            text.substr(at, cut == std::string_view::npos ? std::string_view::npos : cut - at));
        if (cut == std::string_view::npos) return parts;
        at = cut + 1;
    }
}

// The first n characters of the token are those of the name (n defaults to
// the name's length).
inline bool HasPrefix(std::string_view token, std::string_view name,
                      std::size_t n = std::string_view::npos) {
    if (n == std::string_view::npos) n = name.size();
    return token.substr(0, n) == name.substr(0, n);
}

// The text after the token's first colon; empty when there is none.
inline std::string AfterColon(std::string_view token) {
    std::size_t colon = token.find(':');
    return colon == std::string_view::npos ? std::string() : std::string(token.substr(colon + 1));
}

}  // namespace kavlen
