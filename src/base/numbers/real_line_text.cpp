#include "base/numbers/real_line_text.h"

#include <algorithm>
#include <cstdint>

#include "base/text/text_routines.h"

namespace kavlen {

namespace {

constexpr int kMaxFastDecimals = 6;
// Below 10^15 units of the last decimal the 18 significant digits reach at
// least three places past it, so their rounding moves the value by less than
// a thousandth of a unit.
constexpr std::uint64_t kUnitLimit = 1'000'000'000'000'000;

void AppendPadded(std::string& line, const char* text, int length, int width) {
    const int padding = std::clamp(width, 0, kMaxTextLength) - length;
    if (padding > 0) line.append(static_cast<std::size_t>(padding), ' ');
    line.append(text, static_cast<std::size_t>(length));
}

// The value in units of its last decimal, rounded half up from the exact
// stored value; false when that rounding could differ from the one of the
// 18 significant digits followed by the one at the last decimal (a remainder
// within a hundredth of a unit below the half), or the value is out of reach.
bool UnitsOf(const Real48& stored, int decimals, std::uint64_t& units) {
    std::uint64_t mantissa = stored.Mantissa();
    const int exponent = stored.BinaryExponent();
    constexpr std::uint64_t kScales[] = {1, 10, 100, 1000, 10000, 100000, 1000000};
    const std::uint64_t scale = kScales[decimals];
    if (exponent >= 0) {
        if (exponent > 24) return false;
        const unsigned __int128 whole =
            (static_cast<unsigned __int128>(mantissa) << exponent) * scale;
        if (whole >= kUnitLimit) return false;
        units = static_cast<std::uint64_t>(whole);
        return true;
    }
    const int shift = -exponent;
    // mantissa * scale < 2^60: the exact value times 10^decimals is that over 2^shift.
    const std::uint64_t scaled = mantissa * scale;
    if (shift < 64) {
        const std::uint64_t one = std::uint64_t{1} << shift;
        const std::uint64_t rest = scaled & (one - 1);
        const std::uint64_t doubled = rest * 2;
        if (doubled < one && one - doubled <= one / 100) return false;
        units = (scaled >> shift) + (doubled >= one ? 1 : 0);
        return units < kUnitLimit;
    }
    if (shift > 100) return false;
    const unsigned __int128 one = static_cast<unsigned __int128>(1) << shift;
    const unsigned __int128 doubled = static_cast<unsigned __int128>(scaled) * 2;
    if (doubled < one && one - doubled <= one / 100) return false;
    units = doubled >= one ? 1 : 0;  // scaled < 2^60 <= one: no whole unit
    return true;
}

}  // namespace

void AppendRealText(std::string& line, const Real48& value, int width, int decimals) {
    std::uint64_t units = 0;
    if (decimals < 0 || decimals > kMaxFastDecimals) {
        line += RealToStr(value, width, decimals);
        return;
    }
    char text[32];
    int length = 0;
    if (value.IsZero()) {
        units = 0;
    } else if (!UnitsOf(value, decimals, units)) {
        line += RealToStr(value, width, decimals);
        return;
    }
    char digits[24];
    int count = 0;
    for (std::uint64_t rest = units; rest != 0 || count <= decimals; rest /= 10)
        digits[count++] = static_cast<char>('0' + rest % 10);  // backwards, one before the point
    if (value.IsNegative()) text[length++] = '-';
    for (int i = count - 1; i >= decimals; --i) text[length++] = digits[i];
    if (decimals > 0) {
        text[length++] = '.';
        for (int i = decimals - 1; i >= 0; --i) text[length++] = digits[i];
    }
    AppendPadded(line, text, length, width);
}

void AppendRealText(std::string& line, long double value, int width, int decimals) {
    AppendRealText(line, Real48(value), width, decimals);
}

}  // namespace kavlen
