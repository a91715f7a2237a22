#include "base/numbers/real_line_text.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>

namespace kavlen {
namespace {

// The appended text is RealToStr's, after what the line already holds.
void ExpectSameText(const Real48& value, int width, int decimals) {
    std::string line = "x|";
    AppendRealText(line, value, width, decimals);
    ASSERT_EQ(line, "x|" + RealToStr(value, width, decimals))
        << static_cast<double>(value.ToDouble()) << " width " << width << " decimals " << decimals;
}

TEST(RealLineText, WritesWhatRealToStrWrites) {
    const long double values[] = {
        0,      1,        -1,       0.5L,         -0.5L,           0.004L,      -0.004L,
        0.005L, -0.005L,  0.0049L,  0.015L,       0.025L,          2.675L,      -2.675L,
        1.005L, 123.45L,  -123.45L, 999.995L,     9999999.995L,    0.125L,      -0.125L,
        1e-7L,  -1e-7L,   1e-30L,   1234567.891L, 99999999999.99L, 1e12L,       1e13L,
        1e15L,  1e18L,    -1e20L,   1.5e30L,      kReal48Max,      -kReal48Max, kReal48Min,
        0.1L,   0.7L,     1.15L,    4.35L,        2147483647.5L,   0.045L,      0.0045L,
        5e-5L,  0.00005L, 1000.0L,  12.3456785L};
    const int widths[] = {0, 1, 7, 10, 12, 300};
    for (long double v : values)
        for (int decimals = 0; decimals <= 8; ++decimals)
            for (int width : widths) ExpectSameText(Real48(v), width, decimals);
    std::string line;
    AppendRealText(line, 12.5L, 8, 2);  // the long double form stores the value first
    EXPECT_EQ(line, "   12.50");
    EXPECT_THROW(AppendRealText(line, 1e300L, 10, 2), RealRangeError);
}

// Money amounts as they add up (sums of hundredths, products of quantities
// and prices) and stored bit patterns of every exponent, halves included.
TEST(RealLineText, MatchesRealToStrOnManyValues) {
    std::mt19937_64 random(79);
    for (int i = 0; i < 200000; ++i) {
        const auto cents =
            static_cast<long double>(static_cast<std::int64_t>(random() % 2000000001) - 1000000000);
        ExpectSameText(Real48(cents / 100), 12, 2);
        ExpectSameText(Real48(cents / 1000), 10, 3);
        ExpectSameText(Real48(cents / 2000), 12, 2);  // exact halves of a hundredth
        Real48 bits;
        for (auto& byte : bits.bytes) byte = static_cast<std::uint8_t>(random());
        bits.bytes[0] = static_cast<std::uint8_t>(90 + random() % 110);  // 2^-39 .. 2^70
        ExpectSameText(bits, 12, static_cast<int>(random() % 7));
    }
}

}  // namespace
}  // namespace kavlen
