#pragma once
// ShortString<N>: a record field holding a length-prefixed text of at most N
// bytes (1 + N bytes on disk, the length byte first). The bytes are in the
// code page of the record (Kamenický for the program's own files).

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

namespace kavlen {

#pragma pack(push, 1)
template <std::size_t N>
struct ShortString {
    static_assert(N >= 1 && N <= 255, "a short string holds 1 to 255 bytes");
    static constexpr std::size_t kCapacity = N;

    std::uint8_t length = 0;
    char chars[N] = {};

    ShortString() = default;
    ShortString(std::string_view text) { Assign(text); }  // NOLINT: records take texts freely

    // Stores the text cut to the capacity. Bytes behind the length are left as
    // they were unless `clearTail` asks to zero them.
    void Assign(std::string_view text, bool clearTail = false) {
        std::size_t n = std::min(text.size(), N);
        if (n > 0) std::memcpy(chars, text.data(), n);
        if (clearTail) std::memset(chars + n, 0, N - n);
        length = static_cast<std::uint8_t>(n);
    }
    ShortString& operator=(std::string_view text) {
        Assign(text);
        return *this;
    }

    // The text; a length byte above the capacity (a damaged record) is read as
    // the capacity, never beyond the field.
    std::string_view View() const { return {chars, std::min<std::size_t>(length, N)}; }
    std::string Str() const { return std::string(View()); }
    std::size_t Size() const { return std::min<std::size_t>(length, N); }
    bool Empty() const { return length == 0; }

    friend bool operator==(const ShortString& a, std::string_view b) { return a.View() == b; }
};
#pragma pack(pop)

}  // namespace kavlen
