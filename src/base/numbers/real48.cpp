#include "base/numbers/real48.h"

#include <cfloat>
#include <cmath>
#include <cstring>

#include "base/text/code_page_literal.h"

namespace kavlen {

namespace {

constexpr int kExponentBias = 129;
constexpr int kFractionBits = 39;
constexpr std::uint64_t kImpliedOne = std::uint64_t{1} << kFractionBits;

const char* RangeErrorText(int errorNumber) {
    return errorNumber == RealRangeError::kInvalid ? "chybné číslo v pohyblivé čárce"_win.c_str()
                                                   : "přetečení v pohyblivé čárce"_win.c_str();
}

// Store on any long double, through frexp and ldexp.
int StoreByScaling(long double value, Real48& out) noexcept {
    out = Real48{};
    if (std::isnan(value)) return RealRangeError::kInvalid;
    if (std::isinf(value)) return RealRangeError::kOverflow;
    if (value == 0) return 0;

    int exponent = 0;
    const long double mantissa = std::frexp(std::fabs(value), &exponent);  // [0.5, 1)
    // 40 bits with the implied one; the scaling and the split are exact in
    // the 64-bit mantissa of long double.
    const long double scaled = std::ldexp(mantissa, kFractionBits + 1);
    std::uint64_t bits = static_cast<std::uint64_t>(scaled);
    if (scaled - static_cast<long double>(bits) >= 0.5L) ++bits;  // halves away from zero
    if (bits == 2 * kImpliedOne) {
        bits = kImpliedOne;
        ++exponent;
    }
    // |value| = bits * 2^(exponent - 40) = (bits / 2^39) * 2^(exponent - 1)
    const int biased = exponent - 1 + kExponentBias;
    if (biased <= 0) return 0;  // below the smallest magnitude: +0
    if (biased > 255) return RealRangeError::kOverflow;

    const std::uint64_t fraction = bits - kImpliedOne;
    out.bytes[0] = static_cast<std::uint8_t>(biased);
    for (int i = 0; i < 5; ++i) out.bytes[1 + i] = static_cast<std::uint8_t>(fraction >> (8 * i));
    if (std::signbit(value)) out.bytes[5] |= 0x80;
    return 0;
}

#if defined(__x86_64__) && LDBL_MANT_DIG == 64
// The 80-bit extended type taken apart: the 64-bit mantissa with its
// explicit leading one and the sign with the exponent biased by 16383.
constexpr int kExtendedBias = 16383;

struct Extended {
    std::uint64_t mantissa;
    std::uint16_t signAndExponent;
};

Extended Parts(long double value) noexcept {
    Extended parts;
    std::memcpy(&parts.mantissa, &value, sizeof parts.mantissa);
    std::memcpy(&parts.signAndExponent, reinterpret_cast<const char*>(&value) + 8,
                sizeof parts.signAndExponent);
    return parts;
}

// The same as StoreByScaling, from the bits of the extended value.
int Store(long double value, Real48& out) noexcept {
    const Extended parts = Parts(value);
    const int exponentField = parts.signAndExponent & 0x7FFF;
    // Infinities, not-a-numbers and encodings without the leading one take
    // the general way; a zero or a denormal lies below the smallest
    // magnitude and stores as +0.
    if (exponentField == 0x7FFF || (exponentField != 0 && (parts.mantissa >> 63) == 0))
        return StoreByScaling(value, out);
    out = Real48{};
    if (exponentField == 0) return 0;
    // frexp's exponent, and the 40 leading bits rounded half away from zero.
    int exponent = exponentField - kExtendedBias + 1;
    std::uint64_t bits = (parts.mantissa >> 24) + ((parts.mantissa >> 23) & 1);
    if (bits == 2 * kImpliedOne) {
        bits = kImpliedOne;
        ++exponent;
    }
    const int biased = exponent - 1 + kExponentBias;
    if (biased <= 0) return 0;
    if (biased > 255) return RealRangeError::kOverflow;
    const std::uint64_t fraction = bits - kImpliedOne;
    out.bytes[0] = static_cast<std::uint8_t>(biased);
    for (int i = 0; i < 5; ++i) out.bytes[1 + i] = static_cast<std::uint8_t>(fraction >> (8 * i));
    if ((parts.signAndExponent & 0x8000) != 0) out.bytes[5] |= 0x80;
    return 0;
}

#else
int Store(long double value, Real48& out) noexcept {
    return StoreByScaling(value, out);
}
#endif

}  // namespace

RealRangeError::RealRangeError(int errorNumber)
    : std::runtime_error(RangeErrorText(errorNumber)), errorNumber_(errorNumber) {}

void Real48::StoreExtended(long double value) {
    if (const int error = Store(value, *this)) throw RealRangeError(error);
}

std::optional<Real48> Real48::TryFromExtended(long double value) noexcept {
    Real48 stored;
    if (Store(value, stored) != 0) return std::nullopt;
    return stored;
}

}  // namespace kavlen
