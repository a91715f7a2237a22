#pragma once
// Width and capacity arithmetic shared by the text routines.

#include <algorithm>
#include <cstddef>
#include <string>
#include <string_view>

#include "base/text/text_routines.h"

namespace kavlen::text_detail {

// A width or capacity as a character count: negative counts as 0, and no text
// holds more than kMaxTextLength characters.
inline std::size_t ClampWidth(long long width) {
    return width <= 0 ? 0 : static_cast<std::size_t>(std::min<long long>(width, kMaxTextLength));
}

// The text cut to its first `limit` characters.
inline std::string_view Head(std::string_view text, std::size_t limit) {
    return text.substr(0, std::min(text.size(), limit));
}

inline void CutTo(std::string& text, std::size_t limit) {
    if (text.size() > limit) text.resize(limit);
}

}  // namespace kavlen::text_detail
