// Czech upper-casing, alphabetical order and the top-row digits.

#include <algorithm>
#include <bit>
#include <cstdint>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "base/text/code_page.h"

namespace kavlen {

namespace {

using code_page_tables::kTables;

constexpr int kMaxKeyLength = 255;
constexpr unsigned char kPastEndWeight = ' ';

// Weight of a single character: codes below "A" weigh themselves, the rest
// their identity + 64, or 64 when they have none.
struct WeightTable {
    unsigned char weight[kSourcePageCount][256];
};
consteval WeightTable BuildWeights() {
    WeightTable t{};
    for (int page = 0; page < kSourcePageCount; ++page)
        for (int b = 0; b < 256; ++b)
            t.weight[page][b] =
                static_cast<unsigned char>(b < 'A' ? b : 64 + kTables.identity[page][b]);
    return t;
}
constexpr WeightTable kWeights = BuildWeights();

int CollationPage(int page) {
    return (page >= 1 && page < kSourcePageCount) ? page : kKamenicky;
}

// Reads the unit at `pos` and moves past it: "CH", "Ch", "ch" and "cH" are one
// unit weighing as the identities 29 to 31 kept for them.
unsigned char NextWeight(std::string_view text, std::size_t& pos, int page) {
    const char c = text[pos];
    if ((c == 'C' || c == 'c') && pos + 1 < text.size() &&
        (text[pos + 1] == 'H' || text[pos + 1] == 'h')) {
        const char h = text[pos + 1];
        pos += 2;
        const int id = code_page_tables::kChWeightBase + (c == 'C' ? (h == 'H' ? 0 : 1) : 2);
        return static_cast<unsigned char>(64 + id);
    }
    ++pos;
    return kWeights.weight[page][static_cast<unsigned char>(c)];
}

// A byte's weight with marks for the two letters of "ch": the weight in the
// high byte, so that two entries of different weights order as the weights.
constexpr unsigned kStartsCh = 1;  // "C" or "c"
constexpr unsigned kEndsCh = 2;    // "H" or "h"
struct UnitTable {
    std::uint16_t entry[kSourcePageCount][256];
};
consteval UnitTable BuildUnits() {
    UnitTable t{};
    for (int page = 0; page < kSourcePageCount; ++page)
        for (int b = 0; b < 256; ++b)
            t.entry[page][b] = static_cast<std::uint16_t>(kWeights.weight[page][b] << 8 |
                                                          (b == 'C' || b == 'c' ? kStartsCh : 0) |
                                                          (b == 'H' || b == 'h' ? kEndsCh : 0));
    return t;
}
constexpr UnitTable kUnits = BuildUnits();

// The number of the lowest set bit (the width when none is).
template <typename Bits>
std::size_t Lowest(Bits bits) {
    return static_cast<unsigned>(std::countr_zero(bits));
}

// The first of the `shorter` bytes where the texts part, or `shorter`. The
// last block read ends at `shorter` and may overlap the one before it, whose
// bytes are equal; a block of no differing byte counts its whole length.
std::size_t PartingByte(const char* a, const char* b, std::size_t shorter) {
#if defined(__SSE2__)
    if (shorter >= 16) {
        auto differing = [a, b](std::size_t at) {
            const __m128i x = _mm_loadu_si128(reinterpret_cast<const __m128i*>(a + at));
            const __m128i y = _mm_loadu_si128(reinterpret_cast<const __m128i*>(b + at));
            return static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(x, y))) ^ 0xFFFFu;
        };
        const std::size_t last = shorter - 16;
        for (std::size_t at = 0; at < last; at += 16)
            if (const unsigned d = differing(at)) return at + Lowest(d);
        return last + Lowest(differing(last) | 0x10000u);
    }
#endif
    if constexpr (std::endian::native == std::endian::little) {
        if (shorter >= 8) {
            auto differing = [a, b](std::size_t at) {
                std::uint64_t x, y;
                std::memcpy(&x, a + at, 8);
                std::memcpy(&y, b + at, 8);
                return x ^ y;
            };
            const std::size_t last = shorter - 8;
            for (std::size_t at = 0; at < last; at += 8)
                if (const std::uint64_t d = differing(at)) return at + Lowest(d) / 8;
            return last + Lowest(differing(last)) / 8;
        }
    }
    std::size_t at = 0;
    while (at < shorter && a[at] == b[at]) ++at;
    return at;
}

}  // namespace

char UpCaseCz(char c, int page) {
    const auto b = static_cast<unsigned char>(c);
    if (page < 0 || page >= kSourcePageCount)
        return (b >= 'a' && b <= 'z') ? static_cast<char>(b - 32) : c;
    return static_cast<char>(kTables.upper[page][b]);
}

void UpperCaseCz(std::string& text, int page) {
    for (char& c : text) c = UpCaseCz(c, page);
}

void UpperCaseCzAnsi(std::string& text, int page) {
    UpperCaseCz(text, page);
}

namespace {

// The walk unit by unit from `start`, where the texts part or a "c" before it.
[[gnu::noinline]] int CompareCzFrom(std::string_view a, std::string_view b, int page,
                                    std::size_t start) {
    if (start > 0 && (a[start - 1] == 'c' || a[start - 1] == 'C')) --start;
    std::size_t pa = start;
    std::size_t pb = start;
    while (pa < a.size() || pb < b.size()) {
        const unsigned char wa = pa < a.size() ? NextWeight(a, pa, page) : kPastEndWeight;
        const unsigned char wb = pb < b.size() ? NextWeight(b, pb, page) : kPastEndWeight;
        if (wa != wb) return wa < wb ? -1 : 1;
    }
    return 0;
}

}  // namespace

int CompareCz(std::string_view a, std::string_view b, int page) {
    // Equal bytes weigh the same. Where the texts part, two bytes that are
    // units of their own decide by their weights; a "c" there, an "h" after a
    // "c" or equal weights leave it to the walk.
    const std::size_t shorter = std::min(a.size(), b.size());
    const std::size_t at = PartingByte(a.data(), b.data(), shorter);
    page = CollationPage(page);
    if (at < shorter) {
        const std::uint16_t* units = kUnits.entry[page];
        const unsigned x = units[static_cast<unsigned char>(a[at])];
        const unsigned y = units[static_cast<unsigned char>(b[at])];
        const unsigned marks = (x | y) & (kStartsCh | kEndsCh);
        if (marks == 0) {
            if (x != y) return x < y ? -1 : 1;
        } else if ((marks & kStartsCh) == 0 && (x ^ y) >= 0x100 &&
                   (at == 0 || (a[at - 1] | 0x20) != 'c')) {
            return x < y ? -1 : 1;
        }
    }
    return CompareCzFrom(a, b, page, at);
}

std::string SortKeyCz(std::string_view text, int page) {
    page = CollationPage(page);
    std::string key;
    key.reserve(text.size());
    for (std::size_t pos = 0; pos < text.size() && key.size() < kMaxKeyLength;)
        key += static_cast<char>(NextWeight(text, pos, page));
    return key;
}

char CzKeyToDigit(char c) {
    if (c == '+') return '1';
    const int id = kTables.identity[kKamenicky][static_cast<unsigned char>(c)];
    if (id == 0 || id > code_page_tables::kLastLetter) return c;
    switch (code_page_tables::kLetters[id]) {
        case u'ě':
        case u'Ě':
            return '2';
        case u'š':
        case u'Š':
            return '3';
        case u'č':
        case u'Č':
            return '4';
        case u'ř':
        case u'Ř':
            return '5';
        case u'ž':
        case u'Ž':
            return '6';
        case u'ý':
        case u'Ý':
            return '7';
        case u'á':
        case u'Á':
            return '8';
        case u'í':
        case u'Í':
            return '9';
        case u'é':
        case u'É':
            return '0';
        default:
            return c;
    }
}

// A key that gives no digit comes back as typed, in the screen page (not as
// its Kamenický byte).
char ScreenKeyToDigit(char c) {
    const char file = ConvertCharCP(c, ScreenCodePage, FileCodePage);
    const char digit = CzKeyToDigit(file);
    return digit == file ? c : digit;
}

}  // namespace kavlen
