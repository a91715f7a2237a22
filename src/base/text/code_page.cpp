#include "base/text/code_page.h"

#include <array>
#include <cstdint>
#include <cstring>

namespace kavlen {

std::int16_t FileCodePage = kKamenicky;
std::int16_t ScreenCodePage = kWin1250;
std::int16_t InputCodePage = kKamenicky;

namespace {

using code_page_tables::kTables;

constexpr bool IsSourcePage(int page) {
    return page >= 0 && page < kSourcePageCount;
}
constexpr bool IsTargetPage(int page) {
    return page >= 0 && page < kTargetPageCount;
}

constexpr unsigned char ConvertByte(unsigned char c, int from, int to) {
    if (!IsSourcePage(from) || !IsTargetPage(to)) return c;
    const int id = kTables.identity[from][c];
    if (id == 0) return c;
    const unsigned char out = kTables.byteOf[id][to];
    return out != 0 ? out : c;
}

// Every byte of every source page in every target page, as ConvertCP treats it:
// only bytes 80 hexadecimal and above and the byte 25 are looked at.
struct ConvertTable {
    unsigned char to[kSourcePageCount][kTargetPageCount][256];
};
consteval ConvertTable BuildConvertTable() {
    ConvertTable t{};
    for (int from = 0; from < kSourcePageCount; ++from)
        for (int to = 0; to < kTargetPageCount; ++to)
            for (int b = 0; b < 256; ++b) {
                const auto c = static_cast<unsigned char>(b);
                t.to[from][to][b] = (c >= 0x80 || c == 25) ? ConvertByte(c, from, to) : c;
            }
    return t;
}
constexpr ConvertTable kConvert = BuildConvertTable();

void AppendUtf8(std::string& out, char32_t u) {
    if (u < 0x80) {
        out += static_cast<char>(u);
    } else if (u < 0x800) {
        out += static_cast<char>(0xC0 | (u >> 6));
        out += static_cast<char>(0x80 | (u & 0x3F));
    } else {
        out += static_cast<char>(0xE0 | (u >> 12));
        out += static_cast<char>(0x80 | ((u >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (u & 0x3F));
    }
}

using code_page_tables::Koi8Digraph;

const Koi8Digraph* DigraphOfByte(unsigned char byte) {
    for (const Koi8Digraph& d : code_page_tables::kKoi8Digraphs)
        if (d.byte == byte) return &d;
    return nullptr;
}

// ZERO WIDTH JOINER in UTF-8.
constexpr std::string_view kJoiner = "\xE2\x80\x8D";
constexpr std::size_t kJoinerBytes = kJoiner.size();

// The KOI8-CS "ch" written at `pos` as its two letters joined by ZERO WIDTH
// JOINER; the capital also in its title form "Ch".
const Koi8Digraph* DigraphAt(std::string_view utf8, std::size_t pos) {
    if (utf8.size() - pos < 2 + kJoinerBytes || utf8.substr(pos + 1, kJoinerBytes) != kJoiner)
        return nullptr;
    const char first = utf8[pos];
    const char second = utf8[pos + 1 + kJoinerBytes];
    for (const Koi8Digraph& d : code_page_tables::kKoi8Digraphs)
        if (first == d.first && (second == d.second || (d.first == 'C' && second == 'h')))
            return &d;
    return nullptr;
}

}  // namespace

char ConvertCharCP(char c, int from, int to) {
    return static_cast<char>(ConvertByte(static_cast<unsigned char>(c), from, to));
}

void ConvertCPVar(std::string& text, int from, int to) {
    if (from == to || !IsSourcePage(from) || !IsTargetPage(to)) return;
    const unsigned char* table = kConvert.to[from][to];
    char* bytes = text.data();
    const std::size_t size = text.size();
    std::size_t at = 0;
    // Eight bytes at a time: eight below 80 hexadecimal, none of them 25, stay
    // as they are.
    constexpr std::uint64_t kOnes = 0x0101010101010101, kHighBits = 0x8080808080808080;
    for (; at + 8 <= size; at += 8) {
        std::uint64_t word;
        std::memcpy(&word, bytes + at, 8);
        const std::uint64_t xor25 = word ^ (kOnes * 25);
        const bool has25 = ((xor25 - kOnes) & ~xor25 & kHighBits) != 0;
        if ((word & kHighBits) == 0 && !has25) continue;
        for (std::size_t i = at; i < at + 8; ++i)
            bytes[i] = static_cast<char>(table[static_cast<unsigned char>(bytes[i])]);
    }
    for (; at < size; ++at)
        bytes[at] = static_cast<char>(table[static_cast<unsigned char>(bytes[at])]);
}

std::string ConvertCP(std::string_view text, int from, int to) {
    std::string out(text);
    ConvertCPVar(out, from, to);
    return out;
}

std::string FileToScreen(std::string_view text) {
    return ConvertCP(text, FileCodePage, ScreenCodePage);
}
std::string ScreenToFile(std::string_view text) {
    return ConvertCP(text, ScreenCodePage, FileCodePage);
}
std::string ScreenToInput(std::string_view text) {
    return ConvertCP(text, ScreenCodePage, InputCodePage);
}
std::string InputToScreen(std::string_view text) {
    return ConvertCP(text, InputCodePage, ScreenCodePage);
}
std::string FileToInput(std::string_view text) {
    return ConvertCP(text, FileCodePage, InputCodePage);
}
std::string KamenickyToScreen(std::string_view text) {
    return ConvertCP(text, kKamenicky, ScreenCodePage);
}
std::string Win1250ToScreen(std::string_view text) {
    return ConvertCP(text, kWin1250, ScreenCodePage);
}
std::string PageToScreen(int sourcePage, std::string_view text) {
    return ConvertCP(text, sourcePage, ScreenCodePage);
}
std::string Koi8ToInput(std::string_view text) {
    return ConvertCP(text, kKoi8Cs, InputCodePage);
}
std::string InputToKoi8(std::string_view text) {
    return ConvertCP(text, InputCodePage, kKoi8Cs);
}

std::string CodePageToUtf8(int page, std::string_view bytes) {
    std::string out;
    out.reserve(bytes.size() + bytes.size() / 2);
    for (char c : bytes) {
        const auto byte = static_cast<unsigned char>(c);
        if (const Koi8Digraph* digraph = page == kKoi8Cs ? DigraphOfByte(byte) : nullptr) {
            out += digraph->first;
            AppendUtf8(out, code_page_tables::kZeroWidthJoiner);
            out += digraph->second;
            continue;
        }
        const char32_t u = code_page_tables::ByteToUnicode(page, byte);
        AppendUtf8(out, (u == 0 && c != 0) ? U'?' : u);
    }
    return out;
}

std::string Utf8ToCodePage(int page, std::string_view utf8) {
    std::string out;
    out.reserve(utf8.size());
    for (std::size_t pos = 0; pos < utf8.size();) {
        if (page == kKoi8Cs) {
            if (const Koi8Digraph* digraph = DigraphAt(utf8, pos)) {
                out += static_cast<char>(digraph->byte);
                pos += 2 + kJoinerBytes;
                continue;
            }
        }
        const int b =
            code_page_tables::UnicodeToByte(page, code_page_tables::DecodeUtf8(utf8, pos));
        out += b < 0 ? '?' : static_cast<char>(b);
    }
    return out;
}

}  // namespace kavlen
