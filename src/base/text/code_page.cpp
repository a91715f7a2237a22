#include "base/text/code_page.h"

#include <array>
#include <cstdint>
#include <cstring>

#if defined(__x86_64__) && defined(__GNUC__)
#include <immintrin.h>
#endif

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

namespace {

// Writes the `size` bytes from `in` through the table to `out` (which may be
// `in` itself). Every byte goes through the table, without a test that would
// branch on the text's letters.
void MapBytesOneByOne(const char* in, char* out, std::size_t size, const unsigned char* table) {
    for (std::size_t at = 0; at < size; ++at)
        out[at] = static_cast<char>(table[static_cast<unsigned char>(in[at])]);
}

#if defined(__x86_64__) && defined(__GNUC__)
// The same 64 bytes at a time where the processor has byte permutes over two
// registers: the table's upper half (the bytes 80 hexadecimal and above) is
// looked up for all 64 at once, the byte 25 takes its own entry and every
// other byte stays.
__attribute__((target("avx512f,avx512bw,avx512vbmi"))) void MapBytesWide(
    const char* in, char* out, std::size_t size, const unsigned char* table) {
    const __m512i low = _mm512_loadu_si512(table + 0x80);
    const __m512i high = _mm512_loadu_si512(table + 0xC0);
    const __m512i byte25 = _mm512_set1_epi8(25);
    const __m512i table25 = _mm512_set1_epi8(static_cast<char>(table[25]));
    for (std::size_t at = 0; at < size; at += 64) {
        const std::size_t left = size - at;
        const __mmask64 take = left >= 64 ? ~__mmask64{0} : (__mmask64{1} << left) - 1;
        const __m512i bytes = _mm512_maskz_loadu_epi8(take, in + at);
        __m512i mapped = _mm512_mask_blend_epi8(_mm512_movepi8_mask(bytes), bytes,
                                                _mm512_permutex2var_epi8(low, bytes, high));
        mapped = _mm512_mask_blend_epi8(_mm512_cmpeq_epi8_mask(bytes, byte25), mapped, table25);
        _mm512_mask_storeu_epi8(out + at, take, mapped);
    }
}

bool HasWideBytePermutes() {
    static const bool has = __builtin_cpu_supports("avx512f") &&
                            __builtin_cpu_supports("avx512bw") &&
                            __builtin_cpu_supports("avx512vbmi");
    return has;
}
#endif

void MapBytes(const char* in, char* out, std::size_t size, const unsigned char* table) {
#if defined(__x86_64__) && defined(__GNUC__)
    if (size >= 16 && HasWideBytePermutes()) return MapBytesWide(in, out, size, table);
#endif
    MapBytesOneByOne(in, out, size, table);
}

}  // namespace

void ConvertCPVar(std::string& text, int from, int to) {
    if (from == to || !IsSourcePage(from) || !IsTargetPage(to)) return;
    MapBytes(text.data(), text.data(), text.size(), kConvert.to[from][to]);
}

std::string ConvertCP(std::string_view text, int from, int to) {
    if (from == to || !IsSourcePage(from) || !IsTargetPage(to)) return std::string(text);
    // Converted as it is copied: one pass over the text.
    std::string out(text.size(), '\0');
    MapBytes(text.data(), out.data(), text.size(), kConvert.to[from][to]);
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
