#include "base/text/code_page.h"

#include <algorithm>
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

using code_page_tables::Koi8Digraph;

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

// The same 32 bytes at a time with AVX2, whose byte shuffle looks up only 16
// entries: the table's upper half is taken as eight slices of 16, and each
// byte takes the entry of the slice its high bits name. A run of 32 bytes
// below 80 hexadecimal without the byte 25 stays as it stands. The last bytes
// of a text are its last 32 again or, converted in place or shorter, go
// through a buffer of 32, so nothing past either end is touched.
struct Avx2Table {
    __m256i slices[8];
    __m256i entry25;
};

__attribute__((target("avx2"))) inline __m256i Map32Avx2(__m256i bytes, const Avx2Table& t) {
    const __m256i is25 = _mm256_cmpeq_epi8(bytes, _mm256_set1_epi8(25));
    if (_mm256_movemask_epi8(_mm256_or_si256(bytes, is25)) == 0) return bytes;
    // A blend takes each byte's top bit: shifted left by 3, 2 and 1 the byte's
    // bits 4, 5 and 6 stand there and pick the slice in three rounds.
    const __m256i index = _mm256_and_si256(bytes, _mm256_set1_epi8(0x0F));
    const __m256i bit4 = _mm256_slli_epi16(bytes, 3);
    const __m256i bit5 = _mm256_slli_epi16(bytes, 2);
    const __m256i bit6 = _mm256_slli_epi16(bytes, 1);
    __m256i pairs[4];
    for (int p = 0; p < 4; ++p)
        pairs[p] = _mm256_blendv_epi8(_mm256_shuffle_epi8(t.slices[2 * p], index),
                                      _mm256_shuffle_epi8(t.slices[2 * p + 1], index), bit4);
    const __m256i lower = _mm256_blendv_epi8(pairs[0], pairs[1], bit5);
    const __m256i upper = _mm256_blendv_epi8(pairs[2], pairs[3], bit5);
    const __m256i mapped = _mm256_blendv_epi8(bytes, _mm256_blendv_epi8(lower, upper, bit6), bytes);
    return _mm256_blendv_epi8(mapped, t.entry25, is25);
}

__attribute__((target("avx2"))) void MapBytesAvx2(const char* in, char* out, std::size_t size,
                                                  const unsigned char* table) {
    Avx2Table t;
    for (int g = 0; g < 8; ++g)
        t.slices[g] = _mm256_broadcastsi128_si256(
            _mm_loadu_si128(reinterpret_cast<const __m128i*>(table + 0x80 + 16 * g)));
    t.entry25 = _mm256_set1_epi8(static_cast<char>(table[25]));
    std::size_t at = 0;
    for (; size - at >= 32; at += 32) {
        const __m256i bytes = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(in + at));
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(out + at), Map32Avx2(bytes, t));
    }
    if (at == size) return;
    if (in != out && size >= 32) {
        // The last 32 bytes again, from the source, which the writes left alone.
        at = size - 32;
        const __m256i bytes = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(in + at));
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(out + at), Map32Avx2(bytes, t));
    } else {
        alignas(32) char rest[32] = {};
        std::memcpy(rest, in + at, size - at);
        const __m256i bytes = _mm256_load_si256(reinterpret_cast<const __m256i*>(rest));
        _mm256_store_si256(reinterpret_cast<__m256i*>(rest), Map32Avx2(bytes, t));
        std::memcpy(out + at, rest, size - at);
    }
}

bool HasAvx2() {
    static const bool has = __builtin_cpu_supports("avx2");
    return has;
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
    if (size >= 16 && HasAvx2()) return MapBytesAvx2(in, out, size, table);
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

std::array<char, 256> PlainUpperTable(int page) {
    std::string bytes(256, '\0');
    for (int b = 0; b < 256; ++b) bytes[static_cast<std::size_t>(b)] = static_cast<char>(b);
    // The conversion and the upper-casing both go byte by byte.
    ConvertCPVar(bytes, page, kPlainAscii);
    std::array<char, 256> table{};
    for (std::size_t b = 0; b < table.size(); ++b) {
        const char c = bytes[b];
        table[b] = c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
    }
    return table;
}

bool ContainsThrough(const std::array<char, 256>& table, std::string_view text,
                     std::string_view wanted) {
    if (text.size() < wanted.size()) return false;
    const std::size_t last = text.size() - wanted.size();
    for (std::size_t at = 0; at <= last; ++at) {
        std::size_t i = 0;
        while (i < wanted.size() && table[static_cast<unsigned char>(text[at + i])] == wanted[i])
            ++i;
        if (i == wanted.size()) return true;
    }
    return false;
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

namespace {

// Every byte of a page as CodePageToUtf8 writes it: at most five bytes (the
// KOI8-CS "ch" with its joiner), its length in `size`.
struct Utf8OfByte {
    std::uint8_t size;
    char bytes[7];
};
struct Utf8Table {
    Utf8OfByte of[kSourcePageCount][256];
};
consteval Utf8Table BuildUtf8Table() {
    Utf8Table t{};
    auto put = [](Utf8OfByte& e, char32_t u) {
        if (u < 0x80) {
            e.bytes[e.size++] = static_cast<char>(u);
        } else if (u < 0x800) {
            e.bytes[e.size++] = static_cast<char>(0xC0 | (u >> 6));
            e.bytes[e.size++] = static_cast<char>(0x80 | (u & 0x3F));
        } else {
            e.bytes[e.size++] = static_cast<char>(0xE0 | (u >> 12));
            e.bytes[e.size++] = static_cast<char>(0x80 | ((u >> 6) & 0x3F));
            e.bytes[e.size++] = static_cast<char>(0x80 | (u & 0x3F));
        }
    };
    for (int page = 0; page < kSourcePageCount; ++page)
        for (int b = 0; b < 256; ++b) {
            Utf8OfByte& e = t.of[page][b];
            const auto byte = static_cast<unsigned char>(b);
            bool digraph = false;
            if (page == kKoi8Cs)
                for (const Koi8Digraph& d : code_page_tables::kKoi8Digraphs)
                    if (d.byte == byte) {
                        e.bytes[e.size++] = d.first;
                        put(e, code_page_tables::kZeroWidthJoiner);
                        e.bytes[e.size++] = d.second;
                        digraph = true;
                    }
            if (digraph) continue;
            const char32_t u = code_page_tables::ByteToUnicode(page, byte);
            put(e, (u == 0 && b != 0) ? U'?' : u);
        }
    return t;
}
constexpr Utf8Table kUtf8 = BuildUtf8Table();

// The byte of a character of the two-byte UTF-8 range (80 to 7FF hexadecimal)
// in each target page, and the characters above it that a page has, by
// character: what UnicodeToByte finds, 0 where it gives -1.
constexpr char32_t kFirstThreeByte = 0x800;
struct WideChar {
    char16_t u;
    std::uint8_t byte;
};
struct ByteOfCharTable {
    std::uint8_t narrow[kTargetPageCount][kFirstThreeByte - 0x80];
    WideChar wide[kTargetPageCount][128];
    std::uint8_t wideCount[kTargetPageCount];
};
consteval ByteOfCharTable BuildByteOfChar() {
    ByteOfCharTable t{};
    for (int page = 0; page < kTargetPageCount; ++page) {
        // Page 4 takes the Kamenický characters to their bytes without accents.
        const int source = page == kPlainAscii ? kKamenicky : page;
        // From the top byte down, so that of two bytes of a character the
        // lower one stays, as the search from the bottom finds it.
        for (int b = 0xFF; b >= 0x80; --b) {
            const char32_t u = code_page_tables::kHighHalf[source][b - 0x80];
            if (u == 0) continue;
            std::uint8_t out = static_cast<std::uint8_t>(b);
            if (page == kPlainAscii) {
                const int id = kTables.identity[kKamenicky][b];
                out = id ? kTables.byteOf[id][kPlainAscii] : 0;
            }
            if (u < kFirstThreeByte) {
                t.narrow[page][u - 0x80] = out;
                continue;
            }
            std::uint8_t at = 0;
            while (at < t.wideCount[page] && t.wide[page][at].u != u) ++at;
            if (at == t.wideCount[page]) ++t.wideCount[page];
            t.wide[page][at] = {static_cast<char16_t>(u), out};
        }
        // Sorted by character for the binary search.
        WideChar* w = t.wide[page];
        for (int i = 1; i < t.wideCount[page]; ++i)
            for (int j = i; j > 0 && w[j - 1].u > w[j].u; --j) std::swap(w[j - 1], w[j]);
    }
    return t;
}
constexpr ByteOfCharTable kByteOfChar = BuildByteOfChar();

// UnicodeToByte through the tables: -1 when the page lacks the character.
int ByteOfChar(int page, char32_t u) {
    if (u < 0x80) return static_cast<int>(u);
    if (!IsTargetPage(page)) return -1;
    if (u < kFirstThreeByte) {
        const std::uint8_t b = kByteOfChar.narrow[page][u - 0x80];
        return b ? b : -1;
    }
    const WideChar* first = kByteOfChar.wide[page];
    const WideChar* last = first + kByteOfChar.wideCount[page];
    const WideChar* at = std::lower_bound(first, last, u, [](const WideChar& w, char32_t c) {
        return static_cast<char32_t>(w.u) < c;
    });
    return at != last && at->u == u && at->byte != 0 ? at->byte : -1;
}

}  // namespace

std::string CodePageToUtf8(int page, std::string_view bytes) {
    const Utf8OfByte* table = kUtf8.of[IsSourcePage(page) ? page : kKamenicky];
    std::size_t size = 0;
    for (char c : bytes) size += table[static_cast<unsigned char>(c)].size;
    // Each character is copied with all its table entry's bytes: the room of
    // one entry past the end is cut off again.
    std::string out(size + sizeof(Utf8OfByte), '\0');
    char* to = out.data();
    for (char c : bytes) {
        const Utf8OfByte& e = table[static_cast<unsigned char>(c)];
        std::memcpy(to, e.bytes, sizeof e.bytes);
        to += e.size;
    }
    out.resize(size);
    return out;
}

std::string Utf8ToCodePage(int page, std::string_view utf8) {
    // Each character or malformed byte gives one byte: never more than the input.
    std::string out(utf8.size(), '\0');
    char* to = out.data();
    for (std::size_t pos = 0; pos < utf8.size();) {
        const char c = utf8[pos];
        if (page == kKoi8Cs && (c == 'c' || c == 'C')) {
            if (const Koi8Digraph* digraph = DigraphAt(utf8, pos)) {
                *to++ = static_cast<char>(digraph->byte);
                pos += 2 + kJoinerBytes;
                continue;
            }
        }
        if (static_cast<unsigned char>(c) < 0x80) {
            *to++ = c;
            ++pos;
            continue;
        }
        const int b = ByteOfChar(page, code_page_tables::DecodeUtf8(utf8, pos));
        *to++ = b < 0 ? '?' : static_cast<char>(b);
    }
    out.resize(static_cast<std::size_t>(to - out.data()));
    return out;
}

}  // namespace kavlen
