#include "base/numbers/real48.h"

#include <cmath>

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

// The 6-byte form of `value`, or the run-time error number that storing it gives.
int Store(long double value, Real48& out) noexcept {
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

}  // namespace

RealRangeError::RealRangeError(int errorNumber)
    : std::runtime_error(RangeErrorText(errorNumber)), errorNumber_(errorNumber) {}

Real48::Real48(long double value) {
    if (const int error = Store(value, *this)) throw RealRangeError(error);
}

std::optional<Real48> Real48::TryFrom(long double value) noexcept {
    Real48 stored;
    if (Store(value, stored) != 0) return std::nullopt;
    return stored;
}

Real48::operator long double() const noexcept {
    if (bytes[0] == 0) return 0.0L;
    std::uint64_t fraction = 0;
    for (int i = 4; i >= 0; --i) fraction = (fraction << 8) | bytes[1 + i];
    fraction &= kImpliedOne - 1;
    const long double magnitude = std::ldexp(static_cast<long double>(kImpliedOne | fraction),
                                             bytes[0] - kExponentBias - kFractionBits);
    return (bytes[5] & 0x80) ? -magnitude : magnitude;
}

}  // namespace kavlen
