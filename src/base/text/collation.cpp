// Czech upper-casing, alphabetical order and the top-row digits.

#include <algorithm>
#include <bit>
#include <cstdint>
#include <cstring>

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

// Where the texts part inside a word of eight bytes read from both, and
// both go on there with a unit of one byte (no "c" before or at the parting),
// the weights of those two bytes taken from the words decide: -1 or 1, or 0
// when they do not (the walk then starts at `start`).
int CompareAtParting(std::string_view a, std::string_view b, const unsigned char* weight,
                     std::size_t& start) {
    const std::size_t shorter = std::min(a.size(), b.size());
    std::size_t at = 0;
    if constexpr (std::endian::native == std::endian::little) {
        for (; at + 8 <= shorter; at += 8) {
            std::uint64_t x, y;
            std::memcpy(&x, a.data() + at, 8);
            std::memcpy(&y, b.data() + at, 8);
            if (x == y) continue;
            const int bit = std::countr_zero(x ^ y) & ~7;
            start = at + static_cast<std::size_t>(bit / 8);
            const auto before =
                static_cast<unsigned char>(bit > 0 ? x >> (bit - 8) : (at > 0 ? a[at - 1] : 0));
            const auto bx = static_cast<unsigned char>(x >> bit);
            const auto by = static_cast<unsigned char>(y >> bit);
            if ((before | 0x20) == 'c' || (bx | 0x20) == 'c' || (by | 0x20) == 'c') return 0;
            const unsigned char wx = weight[bx];
            const unsigned char wy = weight[by];
            return wx == wy ? 0 : (wx < wy ? -1 : 1);
        }
    }
    while (at < shorter && a[at] == b[at]) ++at;
    start = at;
    return 0;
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
    page = CollationPage(page);
    // Equal bytes weigh the same: the walk starts where the texts part, or a
    // byte before when that byte is a "c" that may make a "ch" with the next.
    std::size_t start = 0;
    if (const int decided = CompareAtParting(a, b, kWeights.weight[page], start)) return decided;
    return CompareCzFrom(a, b, page, start);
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
