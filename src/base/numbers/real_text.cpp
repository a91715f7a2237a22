// Decimal text of the 6-byte real, its reading, and the rounding rules built on
// the text (RoundReal works them out in numbers where they fit).

#include <algorithm>
#include <array>
#include <bit>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <optional>

#include "base/numbers/real48.h"
#include "base/numbers/real_rounding_text.h"
#include "base/text/text_routines.h"

namespace kavlen {

namespace {

constexpr int kSignificantDigits = 18;
constexpr int kMaxDecimals = 216;
// Sign, 39 integer digits, point and the decimals, with room to spare.
constexpr int kTextBufferSize = 1 + 39 + 1 + kMaxDecimals + 8;

// --- exact decimal digits

// value = 0.d1 d2 ... d18 * 10^pointPos (or zero).
struct SignificantDigits {
    char digits[kSignificantDigits];
    int pointPos = 0;
    bool negative = false;
    bool zero = true;
};

// A binary fraction f / 2^k with k up to 167 (the smallest 6-byte exponent
// less the 39 fraction bits), from which decimal digits are taken one by one.
class BinaryFraction {
public:
    BinaryFraction(std::uint64_t numerator, int k) : k_(k) { words_[0] = numerator; }

    bool IsZero() const { return (words_[0] | words_[1] | words_[2]) == 0; }

    // Multiplies by 10 and takes off the integer part: the next decimal digit.
    int NextDigit() {
        unsigned __int128 carry = 0;
        for (auto& word : words_) {
            const unsigned __int128 product = static_cast<unsigned __int128>(word) * 10 + carry;
            word = static_cast<std::uint64_t>(product);
            carry = product >> 64;
        }
        const int word = k_ / 64;
        const int bit = k_ % 64;
        std::uint64_t digit = words_[word] >> bit;
        if (bit > 60 && word + 1 < kWords) digit |= words_[word + 1] << (64 - bit);
        digit &= 15;
        words_[word] &= bit == 0 ? 0 : (std::uint64_t{1} << bit) - 1;
        for (int i = word + 1; i < kWords; ++i) words_[i] = 0;
        return static_cast<int>(digit);
    }

private:
    static constexpr int kWords = 3;  // f < 10 * 2^167 after a multiplication
    std::uint64_t words_[kWords] = {};
    int k_;
};

// Adds one unit at the last of `count` digits; true when it carries out of the
// first one (9...9 becomes 0...0, and nothing at all carries at once).
bool AddUnitAtLast(char* digits, int count) {
    int i = count - 1;
    while (i >= 0 && digits[i] == '9') digits[i--] = '0';
    if (i < 0) return true;
    ++digits[i];
    return false;
}

// The 18 significant digits of the stored value, the 18th rounded half up.
SignificantDigits DigitsOf(const Real48& stored) {
    SignificantDigits out;
    std::fill(std::begin(out.digits), std::end(out.digits), '0');
    if (stored.IsZero()) return out;
    out.zero = false;
    out.negative = stored.IsNegative();

    std::uint64_t mantissa = stored.Mantissa();
    const int exponent = stored.BinaryExponent();  // value = mantissa * 2^exponent, -167..87

    // One digit more than kept, for the rounding.
    char raw[kSignificantDigits + 1];
    int count = 0;
    int pointPos = 0;

    unsigned __int128 integerPart = 0;
    std::uint64_t fraction = 0;
    int fractionBits = 0;
    if (exponent >= 0) {
        integerPart = static_cast<unsigned __int128>(mantissa) << exponent;
    } else if (exponent > -40) {
        integerPart = mantissa >> -exponent;
        fraction = mantissa & ((std::uint64_t{1} << -exponent) - 1);
        fractionBits = -exponent;
    } else {
        fraction = mantissa;
        fractionBits = -exponent;
    }

    if (integerPart != 0) {
        char reversed[40];
        int length = 0;
        for (unsigned __int128 rest = integerPart; rest != 0; rest /= 10)
            reversed[length++] = static_cast<char>('0' + static_cast<int>(rest % 10));
        pointPos = length;
        for (int i = length - 1; i >= 0 && count <= kSignificantDigits; --i)
            raw[count++] = reversed[i];
    }
    if (fractionBits > 0) {
        BinaryFraction rest(fraction, fractionBits);
        while (count <= kSignificantDigits && !rest.IsZero()) {
            const int digit = rest.NextDigit();
            if (count == 0 && digit == 0) {
                --pointPos;  // a leading zero of a value below 1
                continue;
            }
            raw[count++] = static_cast<char>('0' + digit);
        }
    }
    while (count <= kSignificantDigits) raw[count++] = '0';

    std::copy(raw, raw + kSignificantDigits, out.digits);
    if (raw[kSignificantDigits] >= '5' && AddUnitAtLast(out.digits, kSignificantDigits)) {
        out.digits[0] = '1';
        ++pointPos;
    }
    out.pointPos = pointPos;
    return out;
}

// --- fixed-point text

// The text of a value that is a whole number of units of its last decimal
// (whole numbers, halves, quarters, ... as far as the decimals reach) below
// 10^18 such units: all its digits are exact, so neither the 18 significant
// digits nor the rounding at the last decimal changes one, and the text is
// the number of units with the point set in. Returns the length, or -1 for
// any other value.
int FormatFixedExact(const Real48& stored, int decimals, char* out) {
    constexpr std::uint64_t kUnitLimit = 1'000'000'000'000'000'000;  // 10^18
    if (stored.IsZero() || decimals > 17) return -1;
    std::uint64_t mantissa = stored.Mantissa();
    int exponent = stored.BinaryExponent();
    const int zeros = std::countr_zero(mantissa);
    mantissa >>= zeros;
    exponent += zeros;
    if (-exponent > decimals || exponent > 24) return -1;
    // units = mantissa * 2^exponent * 10^decimals, within 128 bits
    unsigned __int128 units = mantissa;
    if (exponent >= 0) {
        units <<= exponent;
        for (int i = 0; i < decimals && units < kUnitLimit; ++i) units *= 10;
    } else {
        for (int i = 0; i < -exponent && units < kUnitLimit; ++i) units *= 5;
        for (int i = 0; i < decimals + exponent && units < kUnitLimit; ++i) units *= 10;
    }
    if (units >= kUnitLimit) return -1;

    char digits[24];
    int count = 0;
    for (auto rest = static_cast<std::uint64_t>(units); rest != 0 || count <= decimals; rest /= 10)
        digits[count++] =
            static_cast<char>('0' + rest % 10);  // backwards, one at least before the point
    int length = 0;
    if (stored.IsNegative()) out[length++] = '-';
    for (int i = count - 1; i >= decimals; --i) out[length++] = digits[i];
    if (decimals > 0) {
        out[length++] = '.';
        for (int i = decimals - 1; i >= 0; --i) out[length++] = digits[i];
    }
    return length;
}

// Writes the text of the stored value with the given decimals (no padding)
// into `out` (kTextBufferSize bytes) and returns its length, at most 255.
int FormatFixed(const Real48& stored, int decimals, char* out) {
    decimals = std::clamp(decimals, 0, kMaxDecimals);
    if (const int length = FormatFixedExact(stored, decimals, out); length >= 0) return length;
    const SignificantDigits value = DigitsOf(stored);

    // The digits kept: the significant ones down to the last decimal asked
    // for, rounded half up at that decimal.
    char kept[kSignificantDigits];
    int keptCount = 0;
    int pointPos = value.pointPos;
    if (!value.zero) {
        const int wanted = pointPos + decimals;
        if (wanted >= kSignificantDigits) {
            keptCount = kSignificantDigits;
            std::copy(value.digits, value.digits + keptCount, kept);
        } else if (wanted >= 0) {
            keptCount = wanted;
            std::copy(value.digits, value.digits + keptCount, kept);
            if (value.digits[wanted] >= '5' && AddUnitAtLast(kept, keptCount)) {
                // 9...9 becomes 10...0, and nothing kept becomes one unit
                keptCount = std::max(keptCount, 1);
                kept[0] = '1';
                ++pointPos;
            }
        }
    }
    auto digitAt = [&](int index) { return index >= 0 && index < keptCount ? kept[index] : '0'; };

    int length = 0;
    if (value.negative) out[length++] = '-';
    if (pointPos <= 0) {
        out[length++] = '0';
    } else {
        for (int i = 0; i < pointPos; ++i) out[length++] = digitAt(i);
    }
    if (decimals > 0) {
        out[length++] = '.';
        for (int j = 0; j < decimals; ++j) out[length++] = digitAt(pointPos + j);
    }
    // Only zeros behind the 18 significant digits can fall off here.
    return std::min(length, kMaxTextLength);
}

std::string PaddedText(const Real48& stored, int width, int decimals) {
    char text[kTextBufferSize];
    const int length = FormatFixed(stored, decimals, text);
    const int padding = std::max(0, std::clamp(width, 0, kMaxTextLength) - length);
    std::string result(static_cast<std::size_t>(padding), ' ');
    result.append(text, static_cast<std::size_t>(length));
    return result;
}

// --- reading

// The value of a decimal text in extended precision, or false when the text
// is no number. Throws RealRangeError for a number beyond every range.
bool ParseDecimal(std::string_view text, long double& value) {
    value = 0;
    if (text.empty()) return true;

    // The syntax: blanks, sign, digits, optional point and digits, optional exponent.
    std::size_t pos = 0;
    while (pos < text.size() && text[pos] == ' ') ++pos;
    const std::size_t numberStart = pos;
    bool negative = false;
    if (pos < text.size() && (text[pos] == '+' || text[pos] == '-')) negative = text[pos++] == '-';
    const std::size_t mantissaStart = pos;
    auto digitsFrom = [&](std::size_t& at) {
        const std::size_t first = at;
        while (at < text.size() && text[at] >= '0' && text[at] <= '9') ++at;
        return at - first;
    };
    const std::size_t integerDigits = digitsFrom(pos);
    if (integerDigits == 0) return false;
    if (pos < text.size() && text[pos] == '.') {
        ++pos;
        if (digitsFrom(pos) == 0) return false;
    }
    const std::size_t mantissaEnd = pos;
    long exponent = 0;
    if (pos < text.size() && (text[pos] == 'E' || text[pos] == 'e')) {
        ++pos;
        bool exponentNegative = false;
        if (pos < text.size() && (text[pos] == '+' || text[pos] == '-'))
            exponentNegative = text[pos++] == '-';
        const std::size_t exponentStart = pos;
        if (digitsFrom(pos) == 0) return false;
        for (std::size_t i = exponentStart; i < pos; ++i)
            exponent = std::min(exponent * 10 + (text[i] - '0'), 100000L);
        if (exponentNegative) exponent = -exponent;
    }
    if (pos != text.size()) return false;

    // from_chars takes neither blanks nor a plus sign.
    const char* first = text.data() + (text[numberStart] == '+' ? mantissaStart : numberStart);
    const auto [end, error] =
        std::from_chars(first, text.data() + text.size(), value, std::chars_format::general);
    if (error == std::errc::result_out_of_range) {
        // Beyond the range of long double: the decimal magnitude says which end.
        const std::string_view mantissa = text.substr(mantissaStart, mantissaEnd - mantissaStart);
        const std::size_t point = std::min(mantissa.find('.'), mantissa.size());
        const std::size_t firstNonZero = mantissa.find_first_not_of("0.");
        if (firstNonZero == std::string_view::npos) return true;  // all zeros
        const long magnitude =
            exponent + (firstNonZero < point ? static_cast<long>(point - firstNonZero)
                                             : -static_cast<long>(firstNonZero - point - 1));
        if (magnitude > 0) throw RealRangeError(RealRangeError::kOverflow);
        value = negative ? -0.0L : 0.0L;
        return true;
    }
    return error == std::errc() && end == text.data() + text.size();
}

// Reads a text the way StrToReal does, in extended precision: "." and "-."
// at the start and "." at the end are read with the missing zero.
long double ExtendedFromText(std::string_view text) {
    char buffer[kMaxTextLength + 3];
    std::size_t length = 0;
    text = text.substr(0, kMaxTextLength);
    if (!text.empty() && text.front() == '.') {
        buffer[length++] = '0';
    } else if (text.starts_with("-.")) {
        buffer[length++] = '-';
        buffer[length++] = '0';
        text.remove_prefix(1);
    }
    std::memcpy(buffer + length, text.data(), text.size());
    length += text.size();
    if (length > 0 && buffer[length - 1] == '.') --length;

    long double value = 0;
    if (!ParseDecimal(std::string_view(buffer, length), value)) return 0;
    return value;
}

// 10^0 to 10^27 are exact in the extended type (5^27 takes 63 bits), so a
// table gives what the multiplications give; higher powers are multiplied
// out as ever, rounding at each step.
constexpr int kExactPowers = 28;
constexpr std::array<long double, kExactPowers> kPowersOfTen = [] {
    std::array<long double, kExactPowers> powers{};
    long double power = 1;
    for (long double& p : powers) {
        p = power;
        power *= 10;
    }
    return powers;
}();

long double PowerOfTen(int n) {
    if (n >= 0 && n < kExactPowers) return kPowersOfTen[static_cast<std::size_t>(n)];
    long double power = 1;
    for (int i = 0; i < n; ++i) power *= 10;
    return power;
}

// --- rounding in numbers

using Wide = unsigned __int128;

constexpr int kWidePowers = 39;  // 10^38 is the last below 2^128
constexpr std::array<Wide, kWidePowers> kWidePowersOfTen = [] {
    std::array<Wide, kWidePowers> powers{};
    Wide power = 1;
    for (Wide& p : powers) {
        p = power;
        power *= 10;
    }
    return powers;
}();

constexpr Wide WidePowerOfTen(int n) {
    if (n >= 0 && n < kWidePowers) return kWidePowersOfTen[static_cast<std::size_t>(n)];
    Wide power = 1;
    for (int i = 0; i < n; ++i) power *= 10;
    return power;
}

// Whether a magnitude below 2^62 has no fraction: it is a double exactly and
// that double survives the truncating conversion to a 64-bit integer. Neither
// step changes the x87 rounding mode, which std::trunc switches twice at a
// cost above the rest of a rounding.
bool IsWholeMagnitude(long double magnitude) {
    const double narrow = static_cast<double>(magnitude);
    return static_cast<long double>(narrow) == magnitude &&
           static_cast<double>(static_cast<std::int64_t>(narrow)) == narrow;
}

// A value that is a whole number of units already (zero, whole quantities,
// halves) comes back as it is stored, which is what its text gives too: its
// decimal digits end before the cut, all of them among the significant ones.
// Times 10^8 at most the product is exact.
// `value` is the stored value as it converts (Real48 to long double).
std::optional<double> WholeUnits(long double value, int decimals) {
    if (decimals > 8) return std::nullopt;
    const long double scaled = std::fabs(value * PowerOfTen(decimals));
    if (scaled < 1e15L && IsWholeMagnitude(scaled)) return static_cast<double>(value);
    return std::nullopt;
}

// The stored magnitude times 10^q, as its whole part and whether the rest is
// half a unit or more; nothing when that does not fit in 128 bits.
struct ScaledMagnitude {
    Wide whole = 0;
    bool halfOrMore = false;
};
std::optional<ScaledMagnitude> ScaleMagnitude(std::uint64_t mantissa, int exponent, int q) {
    // magnitude = mantissa * 2^exponent, exponent -167..87, mantissa below 2^40
    Wide numerator = mantissa;
    int shift = 0;
    if (exponent >= 0) {
        numerator <<= exponent;
    } else {
        shift = -exponent;
    }
    Wide divisor = 1;
    if (q >= 0) {
        if (q > 38 || __builtin_mul_overflow(numerator, WidePowerOfTen(q), &numerator))
            return std::nullopt;
    } else {
        if (-q > 38 || shift != 0) return std::nullopt;
        divisor = WidePowerOfTen(-q);
    }
    ScaledMagnitude out;
    if (shift > 0) {
        if (shift > 127) return std::nullopt;
        const Wide rest = numerator & ((Wide{1} << shift) - 1);
        out.whole = numerator >> shift;
        out.halfOrMore = rest >= (Wide{1} << (shift - 1));
    } else {
        const Wide rest = numerator % divisor;
        out.whole = numerator / divisor;
        out.halfOrMore = rest >= divisor - rest;
    }
    return out;
}

// The rounding of the text written with one decimal more, read as the whole
// number `text` of those units: its last digit cut off and read in the
// extended type, a unit at the decimals asked added away from zero when the
// cut digit is 5 or more, and the sum stored.
double RoundedFromLongerText(std::uint64_t text, int decimals, bool negative) {
    long double rounded = static_cast<long double>(text / 10) / PowerOfTen(decimals);
    if (negative) rounded = -rounded;
    if (text % 10 >= 5) {
        const long double unit = 1 / PowerOfTen(decimals);
        rounded += negative ? -unit : unit;
    }
    return StoredDouble(rounded);  // a zero result is stored as +0
}

// RoundRealByText worked out on the stored value's exact binary form: the 18
// significant digits rounded half up, rounded half up again at one decimal
// more than asked, then at the decimals asked, and the result built with the
// same extended-precision steps as the text's reading. Nothing where the
// numbers would not fit; the text does those.
std::optional<double> RoundedByNumbers(const Real48& stored, long double value, int decimals) {
    if (decimals > 8) return std::nullopt;
    const bool negative = stored.IsNegative();
    std::uint64_t mantissa = stored.Mantissa();
    const int exponent = stored.BinaryExponent();

    // Below 10^-(decimals + 2) even the text's two roundings leave no unit:
    // the magnitude is below 2^bound, and 2^bound * 10^(decimals + 2) <= 1.
    const int bound = exponent + 40;
    if (bound <= 0 && (Wide{1} << -bound) >= WidePowerOfTen(decimals + 2)) return 0.0;

    // q decimals keep the 18 significant digits: 10^17 <= whole < 10^18.
    constexpr Wide low = WidePowerOfTen(17), high = WidePowerOfTen(18);
    // The magnitude's decimal exponent from its binary one: 2^(bound - 1) <=
    // magnitude < 2^bound, so floor(log10) is (bound - 1) * log10(2) rounded
    // down (1233 / 2^12 for log10(2)) or one more, which the exact powers of
    // ten tell apart. Where they cannot, the steps below correct q.
    int decimalExponent = ((bound - 1) * 1233) >> 12;
    if (decimalExponent + 1 >= 0 && decimalExponent + 1 < kExactPowers &&
        std::fabs(value) >= kPowersOfTen[static_cast<std::size_t>(decimalExponent + 1)])
        ++decimalExponent;
    int q = 17 - decimalExponent;
    std::optional<ScaledMagnitude> scaled;
    for (int tries = 0; tries < 3; ++tries) {
        scaled = ScaleMagnitude(mantissa, exponent, q);
        if (!scaled) return std::nullopt;
        if (scaled->whole < low) {
            ++q;
        } else if (scaled->whole >= high) {
            --q;
        } else {
            break;
        }
    }
    if (scaled->whole < low || scaled->whole >= high) return std::nullopt;
    const Wide significant = scaled->whole + (scaled->halfOrMore ? 1 : 0);

    if (q > decimals) {
        const Wide divisor = WidePowerOfTen(q - decimals - 1);
        Wide text = significant / divisor;  // the digits written with one decimal more
        if (divisor > 1 && significant % divisor >= divisor / 2) ++text;
        return RoundedFromLongerText(static_cast<std::uint64_t>(text), decimals, negative);
    }
    const auto digits = static_cast<long double>(static_cast<std::uint64_t>(significant));
    long double rounded = q >= 0 ? digits / PowerOfTen(q) : digits * PowerOfTen(-q);
    if (negative) rounded = -rounded;
    return Real48(rounded).ToDouble();  // a zero result is stored as +0
}

// RoundedByNumbers where the stored value has a fraction and its magnitude
// times 10^(decimals + 1) fits in 64 bits: mantissa * 10^(decimals + 1) /
// 2^shift, whose whole part and rest give the text with one decimal more,
// rounded half up there, without the 18 significant digits. Those round the
// same way unless the rest lies below a half by at most half a unit of the
// 18th digit, which is 10^-k of a half for the k digits written past the one
// decimal more; such values (and all others) are left to RoundedByNumbers.
constexpr int kScaledDecimals = 6;  // 2^40 * 10^7 < 2^64
constexpr std::array<std::uint64_t, kScaledDecimals + 2> kSmallPowersOfTen = {
    1, 10, 100, 1000, 10000, 100000, 1000000, 10000000};

// `held` is the stored value, a double of at most 40 significant bits.
std::optional<double> RoundedByScaledMantissa(double held, int decimals) {
    const auto bits = std::bit_cast<std::uint64_t>(held);
    const int shift = 1023 + 39 - static_cast<int>(bits >> 52 & 0x7FF);
    if (decimals > kScaledDecimals || (bits << 1) == 0 || shift <= 0 || shift >= 64)
        return std::nullopt;
    constexpr std::uint64_t kLeadingOne = std::uint64_t{1} << 39;
    const std::uint64_t mantissa = (bits >> 13 & (kLeadingOne - 1)) | kLeadingOne;
    const std::uint64_t scaled =
        mantissa * kSmallPowersOfTen[static_cast<std::size_t>(decimals + 1)];
    std::uint64_t text = scaled >> shift;
    const std::uint64_t rest = scaled & ((std::uint64_t{1} << shift) - 1);
    const std::uint64_t half = std::uint64_t{1} << (shift - 1);
    if (rest >= half) {
        ++text;
    } else {
        // The magnitude lies below 2^bound, so its decimal exponent is at most
        // bound * log10(2) rounded down, which the fraction 1233 / 2^12 gives
        // or misses by one; k is 16 - decimals less that exponent.
        const int bound = 40 - shift;
        const int fewestPast = 15 - decimals - ((bound * 1233) >> 12);
        if (fewestPast < 1) return std::nullopt;
        if (static_cast<Wide>(half - rest) * WidePowerOfTen(std::min(fewestPast, 18)) <= half)
            return std::nullopt;
    }
    return RoundedFromLongerText(text, decimals, (bits >> 63) != 0);
}

}  // namespace

std::string RealToStr(long double value, int width, int decimals) {
    return PaddedText(Real48(value), width, decimals);
}

std::string RealToStrDec(long double value, int decimals) {
    const Real48 stored(value);
    char text[kTextBufferSize];
    if (decimals == 255) {
        int length = FormatFixed(stored, kMaxDecimals, text);
        while (length > 0 && text[length - 1] == '0') --length;
        if (length > 0 && text[length - 1] == '.') --length;
        return std::string(text, static_cast<std::size_t>(length));
    }
    // Width 20 without its leading spaces is the plain text.
    return std::string(text, static_cast<std::size_t>(FormatFixed(stored, decimals, text)));
}

void RealToPChar(long double value, int width, int decimals, char* buffer, std::size_t capacity) {
    if (buffer == nullptr || capacity == 0) return;
    const std::string text = RealToStr(value, width, decimals);
    const std::size_t length = std::min(text.size(), capacity - 1);
    std::memcpy(buffer, text.data(), length);
    buffer[length] = '\0';
}

double StrToReal(std::string_view text) {
    return Real48(ExtendedFromText(text)).ToDouble();
}

double RoundRealByText(int decimals, long double value) {
    const Real48 stored(value);
    decimals = std::clamp(decimals, 0, kMaxDecimals - 1);
    if (const auto whole = WholeUnits(static_cast<long double>(stored), decimals)) return *whole;

    // The text with one decimal more, rounded there by the text itself.
    char text[kTextBufferSize];
    const int length = FormatFixed(stored, decimals + 1, text);
    const int point = static_cast<int>(std::find(text, text + length, '.') - text);
    const int cut = std::min(point + 1 + decimals, length);
    long double rounded = ExtendedFromText(std::string_view(text, static_cast<std::size_t>(cut)));
    if (cut < length && text[cut] >= '5') {
        const long double unit = 1 / PowerOfTen(decimals);
        rounded += stored.IsNegative() ? -unit : unit;
    }
    return Real48(rounded).ToDouble();  // a zero result is stored as +0
}

double RoundRealOfStored(int decimals, long double value) {
    const double held = StoredDouble(value);
    decimals = std::clamp(decimals, 0, kMaxDecimals - 1);
    if (const auto rounded = RoundedByScaledMantissa(held, decimals)) return *rounded;
    return RoundRealInWideNumbers(decimals, Real48(held));  // stored again as it is
}

double RoundRealInWideNumbers(int decimals, const Real48& stored) {
    decimals = std::clamp(decimals, 0, kMaxDecimals - 1);
    const long double held = stored;
    if (const auto whole = WholeUnits(held, decimals)) return *whole;
    if (const auto rounded = RoundedByNumbers(stored, held, decimals)) return *rounded;
    return RoundRealByText(decimals, held);
}

double RoundToHalfUnit(long double value) {
    Real48 stored(value);
    const bool negative = stored.IsNegative();
    stored.bytes[5] &= 0x7F;

    char text[kTextBufferSize];
    const int length = FormatFixed(stored, 2, text);
    char* tenths = std::find(text, text + length, '.') + 1;
    bool addUnit = false;
    switch (*tenths) {
        case '1':
        case '2':
            *tenths = '0';
            break;
        case '3':
        case '4':
        case '5':
        case '6':
        case '7':
            *tenths = '5';
            break;
        case '8':
        case '9':
            *tenths = '0';
            addUnit = true;
            break;
        default:
            break;
    }
    long double result = ExtendedFromText(std::string_view(text, static_cast<std::size_t>(length)));
    if (negative) result = -result;
    if (addUnit) result += negative ? -1 : 1;
    return Real48(result).ToDouble();
}

bool IsZeroAmount(long double value) {
    return std::fabs(static_cast<long double>(Real48(value))) < 0.009L;
}

}  // namespace kavlen
