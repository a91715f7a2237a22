// Integers to decimal text and back, number-text stepping and lists of numbers.
// The digits are written into a stack buffer; the result string is the only
// allocation (none for short texts).

#include <cstdlib>
#include <limits>

#include "base/text/line_append.h"
#include "base/text/text_routines.h"
#include "base/text/text_width.h"

namespace kavlen {

using text_detail::ClampWidth;
using text_detail::CutTo;

namespace {

// Decimal digits of a value (with "-" when negative), right-aligned at the
// end of a small buffer.
class Decimal {
public:
    explicit Decimal(std::int64_t value) {
        std::uint64_t magnitude =
            value < 0 ? 0 - static_cast<std::uint64_t>(value) : static_cast<std::uint64_t>(value);
        begin_ = AppendDigits(magnitude);
        if (value < 0) buffer_[--begin_] = '-';
    }
    // Only the digits of the magnitude; a magnitude of 0 gives no digits.
    static Decimal MagnitudeDigits(std::uint64_t magnitude) {
        Decimal d;
        d.begin_ = magnitude == 0 ? sizeof d.buffer_ : d.AppendDigits(magnitude);
        return d;
    }
    std::string_view View() const { return {buffer_ + begin_, sizeof buffer_ - begin_}; }

private:
    Decimal() = default;
    std::size_t AppendDigits(std::uint64_t magnitude) {
        std::size_t pos = sizeof buffer_;
        do {
            buffer_[--pos] = static_cast<char>('0' + magnitude % 10);
            magnitude /= 10;
        } while (magnitude != 0);
        return pos;
    }
    char buffer_[24];
    std::size_t begin_ = sizeof buffer_;
};

// The digits after spaces up to the width.
void AppendWidthText(std::string& line, std::int64_t value, long long width) {
    const Decimal decimal(value);
    const std::string_view digits = decimal.View();
    const std::size_t n = ClampWidth(width);
    if (digits.size() < n) line.append(n - digits.size(), ' ');
    line.append(digits);
}

// As PadLeftCh with '0': the digits' first `width` characters, zeros in front.
void AppendZeroText(std::string& line, std::int64_t value, long long width) {
    const Decimal decimal(value);
    const std::string_view digits = decimal.View();
    const std::size_t n = ClampWidth(width);
    const std::string_view kept = digits.substr(0, std::min(digits.size(), n));
    line.append(n - kept.size(), '0');
    line.append(kept);
}

std::string WidthText(std::int64_t value, long long width) {
    std::string text;
    AppendWidthText(text, value, width);
    return text;
}

std::string ZeroText(std::int64_t value, long long width) {
    std::string text;
    AppendZeroText(text, value, width);
    return text;
}

}  // namespace

std::string IntToStrPlain(std::int32_t value) {
    return std::string(Decimal(value).View());
}

std::string IntToStrWidth(std::int32_t value, int width) {
    return WidthText(value, width);
}

std::string IntToStrPadCh(std::int32_t value, int width, char fill) {
    return PadLeftCh(Decimal(value).View(), width, fill);
}

std::string IntToStrZero(std::int32_t value, int width) {
    return IntToStrPadCh(value, width, '0');
}

void AppendIntWidth(std::string& line, std::int32_t value, int width) {
    AppendWidthText(line, value, width);
}

void AppendIntZero(std::string& line, std::int32_t value, int width) {
    AppendZeroText(line, value, width);
}

void AppendSpaces(std::string& line, int n) {
    line.append(ClampWidth(n), ' ');
}

std::string IntToPCharWidth(std::int32_t value, int width) {
    Decimal magnitude = Decimal::MagnitudeDigits(static_cast<std::uint64_t>(std::llabs(value)));
    std::string_view digits = magnitude.View();
    std::size_t padded = ClampWidth(std::llabs(width));
    if (padded == 0 && digits.empty()) digits = "0";

    std::string result;
    if (value < 0) result.push_back('-');
    if (digits.size() < padded) result.append(padded - digits.size(), width < 0 ? '0' : ' ');
    result.append(digits);
    CutTo(result, kMaxTextLength);
    return result;
}

std::int32_t TextToLong(std::string_view text) {
    std::size_t i = 0;
    while (i < text.size() && text[i] == ' ') ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
    if (i == text.size()) return 0;
    constexpr std::int64_t kLimit = std::int64_t{std::numeric_limits<std::int32_t>::max()} + 1;
    std::int64_t magnitude = 0;
    for (; i < text.size(); ++i) {
        char c = text[i];
        if (c < '0' || c > '9') return 0;
        magnitude = magnitude * 10 + (c - '0');
        if (magnitude > kLimit) return 0;
    }
    if (!negative && magnitude == kLimit) return 0;
    return static_cast<std::int32_t>(negative ? -magnitude : magnitude);
}

std::int32_t TextToInt(std::string_view text) {
    return TextToLong(text);
}

// The step is taken in 64 bits, so the largest and smallest numbers step to
// their true neighbour instead of wrapping round.
std::string IncNumStr(std::string_view text) {
    return WidthText(std::int64_t{TextToLong(text)} + 1, static_cast<long long>(text.size()));
}

std::string DecNumStrZero(std::string_view text) {
    return ZeroText(std::int64_t{TextToLong(text)} - 1, static_cast<long long>(text.size()));
}

bool NumberInList(std::int32_t value, std::string_view list) {
    std::string rest(list);
    while (!rest.empty()) {
        if (TextToInt(CutToken(rest, kMaxTextLength, ':')) == value) return true;
    }
    return false;
}

}  // namespace kavlen
