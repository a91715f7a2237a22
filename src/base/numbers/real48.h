#pragma once
// The 6-byte real of data records, its decimal text, the money rounding rules
// and the amount in Czech words.
//
// Storage form (Real48, 6 bytes):
//   byte 0      exponent biased by 129; 0 means the value is zero, whatever
//               the other bytes hold
//   bytes 1..5  39 fraction bits, least significant byte first, with an
//               implied leading 1; the top bit of byte 5 is the sign
//   value = (-1)^sign * 2^(exponent - 129) * (1 + fraction / 2^39)
// Magnitudes run from 2^-128 (about 2.9e-39) to 2^127 - 2^87 (about 1.7e38);
// there are no infinities and no not-a-number values. Every value converts to
// double and long double exactly.
//
// Arithmetic is done in long double (the 80-bit extended type) or double and
// only the stored result takes the 6-byte form. Storing rounds the mantissa to
// 39 fraction bits, halves away from zero; a result that then lies below
// 2^-128 becomes +0, one that lies above the largest magnitude (or is an
// infinity or not a number) throws RealRangeError.
//
// Every routine below that takes a value first stores it in the 6-byte form,
// as a record field would hold it, and works on that value: RoundMoney(2.675)
// sees 2.67499999999927..., and a value beyond the 6-byte range throws
// RealRangeError from any of them. Results are values of the 6-byte form,
// returned as double (exact).
//
// Texts are std::string bytes of at most 255 characters. Decimal texts are
// plain ASCII; the words of AmountInWords and ThreeDigitsInWords are in CP1250,
// as the base library keeps its texts.

#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>

namespace kavlen {

// A value that the 6-byte form cannot hold. ErrorNumber() is the run-time error
// number (205 floating-point overflow for a too large magnitude or an infinity,
// 207 invalid floating-point number for a not-a-number); what() is the Czech
// text of that number in CP1250.
class RealRangeError : public std::runtime_error {
public:
    static constexpr int kOverflow = 205;
    static constexpr int kInvalid = 207;

    explicit RealRangeError(int errorNumber);
    int ErrorNumber() const noexcept { return errorNumber_; }

private:
    int errorNumber_;
};

#pragma pack(push, 1)
struct Real48 {
    std::uint8_t bytes[6] = {};  // zero

    Real48() = default;
    // Stores the value (rounded as above). Throws RealRangeError.
    Real48(long double value) {  // NOLINT: storing into a record field converts, as assignment does
        if (!StoreThroughDouble(value)) StoreExtended(value);
    }

    // The stored value, exactly (+0 for a zero exponent byte).
    operator long double() const noexcept {  // NOLINT: reading a record field converts
        return ToDouble();
    }
    // Every stored value is a double, so the bits are put together as one.
    double ToDouble() const noexcept {
        std::uint64_t raw = 0;  // exponent byte, 39 fraction bits, sign
        std::memcpy(&raw, bytes, sizeof bytes);
        if ((raw & 0xFF) == 0) return 0.0;
        return std::bit_cast<double>((raw & 0x8000'0000'0000) << 16 |
                                     ((raw & 0xFF) + kDoubleBiasLessOurs) << 52 |
                                     (raw >> 8 & kFractionMask) << 13);
    }

    // The 6-byte form of the value, or nothing when it is out of range.
    static std::optional<Real48> TryFrom(long double value) noexcept {
        Real48 stored;
        if (stored.StoreThroughDouble(value)) return stored;
        return TryFromExtended(value);
    }

    bool IsZero() const noexcept { return bytes[0] == 0; }
    bool IsNegative() const noexcept { return bytes[0] != 0 && (bytes[5] & 0x80) != 0; }
    // A non-zero value is Mantissa() * 2^BinaryExponent(): the 39 fraction
    // bits under the implied leading one, 2^39 <= Mantissa() < 2^40.
    std::uint64_t Mantissa() const noexcept {
        std::uint64_t raw = 0;
        std::memcpy(&raw, bytes, sizeof bytes);
        return (raw >> 8 & kFractionMask) | (std::uint64_t{1} << 39);
    }
    int BinaryExponent() const noexcept { return bytes[0] - 129 - 39; }

private:
    static constexpr std::uint64_t kDoubleBiasLessOurs = 1023 - 129;
    static constexpr std::uint64_t kFractionMask = (std::uint64_t{1} << 39) - 1;

    // Stores the value where its nearest double tells the 6-byte form: the
    // double's 53 bits round to the same 39 fraction bits as the value's 64
    // unless the double lies exactly half way between two stored values (the
    // halves are doubles, so rounding to the double never crosses one). Those,
    // values whose double is out of the stored range, infinities and
    // not-a-numbers are left to the extended routines; false then.
    bool StoreThroughDouble(long double value) noexcept {
        const auto narrow = std::bit_cast<std::uint64_t>(static_cast<double>(value));
        if ((narrow << 1) == 0) {  // either zero, or far below the smallest magnitude
            std::memset(bytes, 0, sizeof bytes);
            return true;
        }
        const std::uint64_t exponent = narrow >> 52 & 0x7FF;
        const std::uint64_t below = narrow & 0x1FFF;  // the 13 bits that fall off
        if (exponent <= kDoubleBiasLessOurs || exponent >= kDoubleBiasLessOurs + 255 ||
            below == 0x1000)
            return false;
        // Rounded half away from zero; a carry out of the fraction goes into
        // the exponent, which stays within the range as it was below 255.
        const std::uint64_t magnitude =
            ((narrow & 0x7FFF'FFFF'FFFF'FFFF) >> 13) + (below >> 12) - (kDoubleBiasLessOurs << 39);
        const std::uint64_t raw =
            (magnitude >> 39) | (magnitude & kFractionMask) << 8 | (narrow >> 63) << 47;
        std::memcpy(bytes, &raw, sizeof bytes);
        return true;
    }
    void StoreExtended(long double value);
    static std::optional<Real48> TryFromExtended(long double value) noexcept;
};
#pragma pack(pop)
static_assert(sizeof(Real48) == 6, "the 6-byte real of the data records");
static_assert(std::endian::native == std::endian::little, "the bytes are taken as one number");

// Real48(value).ToDouble(), worked out on the value's nearest double where
// that tells the stored value: adding half of the 13 bits that fall off rounds
// the magnitude half away from zero, a carry going into the exponent as it
// does in the 6-byte form. Throws RealRangeError.
inline double StoredDouble(long double value) {
    const auto narrow = std::bit_cast<std::uint64_t>(static_cast<double>(value));
    const std::uint64_t exponent = narrow >> 52 & 0x7FF;
    constexpr std::uint64_t kBiasLessOurs = 1023 - 129;
    if (exponent > kBiasLessOurs && exponent < kBiasLessOurs + 255 && (narrow & 0x1FFF) != 0x1000)
        return std::bit_cast<double>((narrow + 0x1000) & ~std::uint64_t{0x1FFF});
    return Real48(value).ToDouble();
}

// Largest value of the 6-byte form (2^127 - 2^87) and smallest non-zero one (2^-128).
constexpr double kReal48Max = 0x1.fffffffffep126;
constexpr double kReal48Min = 0x1p-128;

// --- decimal text
//
// The value's decimal expansion is taken to 18 significant digits (the 18th
// rounded half up), then rounded half up at the last decimal asked for; the
// sign is put in front afterwards, so rounding is half away from zero and a
// small negative value shows as "-0.00". Digits beyond the 18th significant
// one are zeros. Decimals are 0 to 216 (0 writes no decimal point), the width
// 0 to 255; out-of-range arguments are brought into those ranges.

// Fixed-point text with "." and "-", right-aligned with spaces in the width; a
// longer text is kept whole.
std::string RealToStr(long double value, int width, int decimals);
// RealToStr with width 20 and its leading spaces removed. Decimals 255: as many
// decimals as the value's 18 significant digits need (1.5 -> "1.5", 40 -> "40").
std::string RealToStrDec(long double value, int decimals);
// The RealToStr text into a NUL-terminated buffer of `capacity` bytes, cut to
// capacity - 1 characters when it does not fit. Nothing is written when the
// capacity is 0.
void RealToPChar(long double value, int width, int decimals, char* buffer, std::size_t capacity);

// The value of a decimal text, stored in the 6-byte form: optional leading
// spaces, optional sign, digits, optional "." with digits, optional exponent
// "E"/"e" with optional sign and digits. A text beginning with "." or "-." and
// a text ending in "." are read with the missing zero. Anything else (a decimal
// comma, trailing spaces, letters) and the empty text give 0. A number too
// large for the 6-byte form throws RealRangeError.
double StrToReal(std::string_view text);

// --- rounding

// The value rounded half away from zero to `decimals` decimals (0 to 215;
// other counts are brought into that range). The
// value is first written with one more decimal, so that an amount held a little
// below a half (2.675 held as 2.67499999999927...) still rounds up. A zero
// result is +0.
inline double RoundReal(int decimals, long double value);
// RoundReal to two decimals (hellers).
inline double RoundMoney(long double value);
// RoundReal past its first step: the value stored and rounded as its text is.
double RoundRealOfStored(int decimals, long double value);

inline double RoundReal(int decimals, long double value) {
    // A whole number below 2^39 is held exactly by the 6-byte form (40
    // significant bits), so that storing it first would change nothing, and
    // while it stays below 10^15 times 10^decimals all its digits are written
    // and read back as they are; either zero is stored as +0. Whole and below
    // 2^39 it is a double exactly, which a truncating conversion keeps.
    if (decimals <= 8) {
        constexpr double kWholeLimit[] = {0x1p39, 0x1p39, 0x1p39, 0x1p39, 1e11,
                                          1e10,   1e9,    1e8,    1e7};
        const double narrow = static_cast<double>(value);
        const double magnitude = narrow < 0 ? -narrow : narrow;
        if (static_cast<long double>(narrow) == value &&
            magnitude < kWholeLimit[decimals < 0 ? 0 : decimals] &&
            static_cast<double>(static_cast<std::int64_t>(magnitude)) == magnitude)
            return magnitude == 0 ? 0.0 : narrow;
    }
    return RoundRealOfStored(decimals, value);
}

inline double RoundMoney(long double value) {
    return RoundReal(2, value);
}

// A value of at most one decimal made a multiple of 0.5 by its tenths digit:
// 1, 2 -> 0; 3 to 7 -> 5; 8, 9 -> 0 and one more unit; the sign kept
// (12.2 -> 12.0, 12.3 -> 12.5, 12.8 -> 13.0, -12.8 -> -13.0). The hundredths
// digit is kept as it is.
double RoundToHalfUnit(long double value);
// True when the absolute value is below 0.009.
bool IsZeroAmount(long double value);

// --- amounts in words

enum class WordGender : int { kMasculine = 1, kFeminine = 2 };

// The Czech words of the amount in crowns and hellers, joined as on invoices:
// "dvacetjedna koruna", "jedentisíc korun padesát haléřů",
// "jednamiliardadvěstětřicetčtyřimiliónypětsetšedesátsedmtisícosmsetdevadesát
// korun dvanáct haléřů". Zero gives the empty text, an amount below one crown
// begins with a space, the sign is not written. Every group of three digits is
// written, up to the largest 6-byte value (tisíc, milión, miliarda, bilión,
// biliarda, ... sextilión).
std::string AmountInWords(long double value);

// The words of a group of three digits (hundreds, tens, units), the group
// padded with spaces on the left to three characters and only its first three
// characters read; spaces and other characters write nothing. Units 1 and 2
// take the gender ("jeden"/"jedna", "dva"/"dvě").
std::string ThreeDigitsInWords(std::string_view group, WordGender gender);

}  // namespace kavlen
