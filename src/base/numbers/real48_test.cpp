#include "base/numbers/real48.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <limits>
#include <optional>
#include <random>
#include <sstream>
#include <vector>

#include "base/numbers/real_rounding_text.h"
#include "base/text/code_page_literal.h"

namespace kavlen {
namespace {

std::string Hex(const Real48& r) {
    char text[13];
    for (int i = 0; i < 6; ++i) std::snprintf(text + 2 * i, 3, "%02X", r.bytes[i]);
    return text;
}

Real48 FromHex(const std::string& hex) {
    Real48 r;
    for (int i = 0; i < 6; ++i)
        r.bytes[i] = static_cast<std::uint8_t>(std::stoul(hex.substr(2 * i, 2), nullptr, 16));
    return r;
}

double Stored(long double value) {
    return Real48(value).ToDouble();
}

std::uint64_t Bits(double value) {
    return std::bit_cast<std::uint64_t>(value);
}

// --- storage form against the vectors written by testdata/real48_vectors.pas

TEST(Real48, MatchesGoldenVectorsBothWays) {
    std::ifstream file(KAVLEN_TEST_DATA_DIR "/real48_vectors.txt");
    ASSERT_TRUE(file) << "missing real48_vectors.txt";
    int stores = 0, overflows = 0, reads = 0;
    std::string line;
    while (std::getline(file, line)) {
        if (line.empty() || line[0] == '#') continue;
        std::istringstream fields(line);
        std::string kind, first, second;
        fields >> kind >> first >> second;
        if (kind == "E") {
            const double value = std::bit_cast<double>(std::stoull(first, nullptr, 16));
            const std::optional<Real48> stored = Real48::TryFrom(value);
            if (second == "OVERFLOW") {
                EXPECT_FALSE(stored) << line;
                EXPECT_THROW(Real48{value}, RealRangeError) << line;
                ++overflows;
            } else {
                ASSERT_TRUE(stored) << line;
                EXPECT_EQ(Hex(*stored), second) << line;
                EXPECT_EQ(Hex(Real48(static_cast<long double>(value))), second) << line;
                ++stores;
            }
        } else if (kind == "D") {
            const Real48 r = FromHex(first);
            const double read = r.ToDouble();
            EXPECT_EQ(std::bit_cast<std::uint64_t>(read), std::stoull(second, nullptr, 16)) << line;
            // Storing the value read gives the same bytes (a zero is all zeros).
            EXPECT_EQ(Hex(Real48(read)), r.IsZero() ? "000000000000" : first) << line;
            ++reads;
        } else {
            ADD_FAILURE() << "unknown line: " << line;
        }
    }
    EXPECT_GT(stores, 3000);
    EXPECT_GT(overflows, 10);
    EXPECT_GT(reads, 3000);
}

TEST(Real48, RoundsExtendedValuesAtTheThirtyNinthBit) {
    const long double half = std::ldexp(1.0L, -40);  // half a unit at 1
    const long double tiny = std::ldexp(1.0L, -63);  // the last bit of long double at 1
    EXPECT_EQ(Real48(1 + half - tiny), 1.0L);
    EXPECT_EQ(Real48(1 + half), 1 + 2 * half);
    EXPECT_EQ(Real48(-(1 + half)), -(1 + 2 * half));
    EXPECT_EQ(Real48(2 - half), 2.0L);
    EXPECT_EQ(Real48(2 - half - tiny), 2 - 2 * half);
    // Below the smallest magnitude, even far below double's range.
    EXPECT_TRUE(Real48(std::ldexp(1.0L, -129)).IsZero());
    EXPECT_TRUE(Real48(std::ldexp(1.0L, -5000)).IsZero());
    const Real48 negativeZero(-0.0L);
    EXPECT_EQ(Hex(negativeZero), "000000000000");
    EXPECT_FALSE(std::signbit(static_cast<long double>(FromHex("000000000080"))));
}

// The storage form by its definition: the value scaled to 40 bits with the
// implied one, rounded half away from zero; empty when out of range.
std::optional<std::string> StoredByDefinition(long double value) {
    if (value == 0) return "000000000000";
    int exponent = 0;
    const long double scaled = std::ldexp(std::frexp(std::fabs(value), &exponent), 40);
    auto bits = static_cast<std::uint64_t>(scaled);
    if (scaled - static_cast<long double>(bits) >= 0.5L) ++bits;
    if (bits == std::uint64_t{1} << 40) {
        bits >>= 1;
        ++exponent;
    }
    const int biased = exponent + 128;
    if (biased <= 0) return "000000000000";
    if (biased > 255) return std::nullopt;
    Real48 r;
    r.bytes[0] = static_cast<std::uint8_t>(biased);
    for (int i = 0; i < 5; ++i) r.bytes[1 + i] = static_cast<std::uint8_t>(bits >> (8 * i));
    r.bytes[5] = static_cast<std::uint8_t>((r.bytes[5] & 0x7F) | (value < 0 ? 0x80 : 0));
    return Hex(r);
}

TEST(Real48, StoresAndReadsEveryExtendedValueByTheDefinition) {
    std::mt19937_64 random(48);
    for (int i = 0; i < 200000; ++i) {
        // Every mantissa, exponents across the range and beyond both ends;
        // every eighth value a half unit of the 39th bit away from a carry.
        std::uint64_t mantissa = random() | std::uint64_t{1} << 63;
        if (i % 8 == 0) mantissa |= (std::uint64_t{1} << 24) - 1;
        const int exponent = static_cast<int>(random() % 280) - 140 - 63;
        long double value = std::ldexp(static_cast<long double>(mantissa), exponent);
        if (random() & 1) value = -value;
        const std::optional<Real48> stored = Real48::TryFrom(value);
        const std::optional<std::string> expected = StoredByDefinition(value);
        ASSERT_EQ(stored.has_value(), expected.has_value()) << static_cast<double>(value);
        if (!stored) continue;
        ASSERT_EQ(Hex(*stored), *expected) << static_cast<double>(value);
        Real48 bytes;
        for (std::uint8_t& b : bytes.bytes) b = static_cast<std::uint8_t>(random());
        const long double magnitude = std::ldexp(
            static_cast<long double>(
                std::uint64_t{bytes.bytes[1]} | std::uint64_t{bytes.bytes[2]} << 8 |
                std::uint64_t{bytes.bytes[3]} << 16 | std::uint64_t{bytes.bytes[4]} << 24 |
                std::uint64_t{bytes.bytes[5] & 0x7Fu} << 32 | std::uint64_t{1} << 39),
            bytes.bytes[0] - 129 - 39);
        const long double read = static_cast<long double>(bytes);
        if (bytes.bytes[0] == 0)
            ASSERT_EQ(read, 0.0L);
        else
            ASSERT_EQ(read, (bytes.bytes[5] & 0x80) ? -magnitude : magnitude) << Hex(bytes);
    }
    // Denormal extended values are far below the smallest magnitude.
    EXPECT_TRUE(Real48(std::numeric_limits<long double>::denorm_min()).IsZero());
    EXPECT_TRUE(Real48(-std::numeric_limits<long double>::denorm_min()).IsZero());
}

// Values whose nearest double lies on, next to or away from a half of the
// 39th fraction bit: the 24 bits below the stored ones taken from the edges
// of the double's rounding, with random stored bits, over the exponents of
// the range, its ends and far beyond them.
TEST(Real48, StoresValuesNextToHalvesOfTheDoubleByTheDefinition) {
    const std::uint64_t lowEdges[] = {0x000000, 0x000001, 0x7FF7FF, 0x7FF800, 0x7FFBFF, 0x7FFC00,
                                      0x7FFFFF, 0x800000, 0x800001, 0x8003FF, 0x800400, 0x8007FF,
                                      0x800800, 0x801000, 0xFFF7FF, 0xFFFC00, 0xFFFFFF};
    std::vector<int> exponents;  // of the value's leading bit
    for (int e = -140; e <= 140; ++e) exponents.push_back(e);
    for (const int e : {-16000, -1075, -1074, -1023, -1022, 1023, 1024, 16000})
        exponents.push_back(e);
    std::mt19937_64 random(53);
    for (const int exponent : exponents)
        for (const std::uint64_t low : lowEdges)
            for (int n = 0; n < 6; ++n) {
                std::uint64_t top = random() >> 24 | std::uint64_t{1} << 39;
                if (n == 0) top = (std::uint64_t{1} << 40) - 1;  // a carry into the exponent
                if (n == 1) top = std::uint64_t{1} << 39;
                const long double magnitude =
                    std::ldexp(static_cast<long double>(top << 24 | low), exponent - 63);
                for (const long double value : {magnitude, -magnitude}) {
                    const std::optional<std::string> expected = StoredByDefinition(value);
                    const std::optional<Real48> stored = Real48::TryFrom(value);
                    ASSERT_EQ(stored.has_value(), expected.has_value())
                        << exponent << " " << std::hex << top << " " << low;
                    if (!stored) {
                        EXPECT_THROW(Real48{value}, RealRangeError);
                        EXPECT_THROW(StoredDouble(value), RealRangeError);
                        continue;
                    }
                    ASSERT_EQ(Hex(*stored), *expected)
                        << exponent << " " << std::hex << top << " " << low;
                    ASSERT_EQ(Hex(Real48(value)), *expected);
                    // Read back it is the value the bytes define, stored again the same bytes.
                    const long double read = *stored;
                    ASSERT_EQ(Hex(Real48(read)), *expected);
                    ASSERT_EQ(static_cast<long double>(stored->ToDouble()), read);
                    ASSERT_EQ(Bits(StoredDouble(value)), Bits(stored->ToDouble()))
                        << exponent << " " << std::hex << top << " " << low;
                }
            }
    for (const long double zero : {0.0L, -0.0L, std::ldexp(1.0L, -129), -std::ldexp(1.0L, -5000)})
        EXPECT_EQ(Bits(StoredDouble(zero)), Bits(0.0));
}

TEST(Real48, OutOfRangeIsAnErrorTheCallerCanHandle) {
    struct Case {
        long double value;
        int errorNumber;
    };
    const Case cases[] = {
        {1e39L, 205},
        {-std::ldexp(1.0L, 127), 205},
        {std::numeric_limits<long double>::infinity(), 205},
        {std::numeric_limits<long double>::quiet_NaN(), 207},
    };
    for (const Case& c : cases) {
        EXPECT_FALSE(Real48::TryFrom(c.value));
        try {
            Real48 stored(c.value);
            ADD_FAILURE() << "stored " << static_cast<double>(c.value);
        } catch (const RealRangeError& error) {
            EXPECT_EQ(error.ErrorNumber(), c.errorNumber);
        }
    }
    try {
        RoundMoney(1e40L);
        ADD_FAILURE() << "no error";
    } catch (const RealRangeError& error) {
        EXPECT_EQ(std::string(error.what()), "přetečení v pohyblivé čárce"_win.str());
    }
    EXPECT_THROW(RealToStr(-1e300L, 10, 2), RealRangeError);
    EXPECT_THROW(StrToReal("2e38"), RealRangeError);
    EXPECT_THROW(StrToReal("1e99999999999999999999"), RealRangeError);
    EXPECT_THROW(AmountInWords(1e39L), RealRangeError);
}

TEST(Real48, LimitsAndRecordLayout) {
    EXPECT_EQ(Hex(Real48(kReal48Max)), "FFFFFFFFFF7F");
    EXPECT_EQ(Hex(Real48(kReal48Min)), "010000000000");
    EXPECT_EQ(Hex(Real48{}), "000000000000");
    static_assert(std::is_trivially_copyable_v<Real48> && std::is_standard_layout_v<Real48>);
    struct Record {
        std::uint8_t flag;
        Real48 price;
    };
    static_assert(sizeof(Record) == 7 && alignof(Real48) == 1);
}

// --- decimal text

// Values that are whole numbers of halves, quarters, ... down to the last
// decimal asked for have a text with every digit exact: it is the C library's
// text of the value. Above 18 digits the 18 significant ones are rounded.
TEST(RealText, FixedPointTextOfBinaryFractions) {
    std::mt19937_64 rng(5);
    for (int i = 0; i < 200000; ++i) {
        const int decimals = static_cast<int>(rng() % 8);
        const int bits = static_cast<int>(rng() % (decimals + 1));
        const int magnitude = static_cast<int>(rng() % 40) + 1;
        const auto units = static_cast<long double>(rng() >> (64 - magnitude));
        long double value = std::ldexp(units, -bits);
        if (rng() % 2) value = -value;
        if (value == 0) continue;
        char expected[64];
        std::snprintf(expected, sizeof expected, "%.*Lf", decimals, value);
        ASSERT_EQ(RealToStr(value, 0, decimals), expected) << static_cast<double>(value);
    }
    const struct {
        long double value;
        int decimals;
        const char* text;
    } cases[] = {
        {0.0625L, 4, "0.0625"},
        {0.0625L, 3, "0.063"},
        {-0.5L, 0, "-1"},
        {std::ldexp(1.0L, 59), 0, "576460752303423488"},
        {std::ldexp(1.0L, 59), 1, "576460752303423488.0"},
        {std::ldexp(1.0L, 60), 0, "1152921504606846980"},
        {std::ldexp(1.0L, 60) + std::ldexp(1.0L, 22), 2, "1152921504611041280.00"},
        {99999999999.5L, 6, "99999999999.500000"},
        {std::ldexp(549755813887.0L, -39), 17, "0.99999999999818101"},
    };
    for (const auto& c : cases) EXPECT_EQ(RealToStr(c.value, 0, c.decimals), c.text);
}

TEST(RealText, FixedPointText) {
    struct Case {
        long double value;
        int width;
        int decimals;
        std::string text;
    };
    const Case cases[] = {
        {1.5L, 0, 2, "1.50"},
        {-1.005L, 8, 2, "   -1.00"},  // held as -1.00499999999920...
        {2.675L, 0, 3, "2.675"},      // 18 digits 2.67499999999927240 round up at the third decimal
        {2.675L, 0, 2, "2.67"},
        {0.5L, 0, 0, "1"},
        {-0.5L, 4, 0, "  -1"},
        {0.004L, 0, 2, "0.00"},
        {-0.004L, 6, 2, " -0.00"},  // the sign is put in front after rounding
        {0.006L, 0, 2, "0.01"},
        {0.6L, 0, 0, "1"},
        {999.996L, 0, 2, "1000.00"},
        {0.0L, 5, 2, " 0.00"},
        {0.0L, 0, 0, "0"},
        {12345.678L, 3, 1, "12345.7"},  // a longer text is kept whole
        {7.0L, -5, 1, "7.0"},
        {7.0L, 300, 1, std::string(252, ' ') + "7.0"},
        {0.1L, 0, 20, "0.10000000000002273700"},  // 18 significant digits, then zeros
        {1.23456789012345678901e20L, 0, 0, "123456789012358889000"},
        {kReal48Max, 0, 1, "170141183460314489000000000000000000000.0"},
        {-kReal48Min, 0, 40, "-0.0000000000000000000000000000000000000029"},
        {1234567890.12L, 18, 2, "     1234567890.12"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(RealToStr(c.value, c.width, c.decimals), c.text)
            << static_cast<double>(c.value) << " width " << c.width << " decimals " << c.decimals;
    }
}

TEST(RealText, DecimalTextWithoutPadding) {
    EXPECT_EQ(RealToStrDec(1.5L, 255), "1.5");
    EXPECT_EQ(RealToStrDec(40, 255), "40");
    EXPECT_EQ(RealToStrDec(-0.25L, 255), "-0.25");
    EXPECT_EQ(RealToStrDec(0.1L, 255), "0.100000000000022737");
    EXPECT_EQ(RealToStrDec(1e-38L, 255), "0." + std::string(37, '0') + "100000000000023748");
    EXPECT_EQ(RealToStrDec(kReal48Max, 255), "170141183460314489000000000000000000000");
    EXPECT_EQ(RealToStrDec(0, 255), "0");
    EXPECT_EQ(RealToStrDec(-12.5L, 2), "-12.50");
    // Cut at 255 characters: only zeros behind the significant digits fall off.
    EXPECT_EQ(RealToStr(kReal48Max, 0, 216).size(), 255u);
}

TEST(RealText, NulTerminatedBufferIsNeverOverrun) {
    char buffer[8];
    std::memset(buffer, 'x', sizeof buffer);
    RealToPChar(-1.005L, 8, 2, buffer, sizeof buffer);
    EXPECT_STREQ(buffer, "   -1.0");
    RealToPChar(2.5L, 0, 1, buffer, sizeof buffer);
    EXPECT_STREQ(buffer, "2.5");
    RealToPChar(2.5L, 0, 1, buffer, 1);
    EXPECT_STREQ(buffer, "");
}

// The 18 significant digits of random stored values against glibc's exact
// decimal expansion, rounded half up at the 19th digit.
TEST(RealText, SignificantDigitsAreExact) {
    std::mt19937_64 random(20261214);
    for (int i = 0; i < 5000; ++i) {
        Real48 r;
        const std::uint64_t bits = random();
        std::memcpy(r.bytes, &bits, 6);
        if (r.IsZero()) continue;
        const long double value = std::fabs(static_cast<long double>(r));

        char exact[300];
        std::snprintf(exact, sizeof exact, "%.200Le", value);  // exact for every 6-byte value
        std::string digits = std::string(1, exact[0]) + std::string(exact + 2, 17);
        int exponent = std::atoi(std::strchr(exact, 'e') + 1);
        if (exact[19] >= '5') {
            int k = 17;
            while (k >= 0 && digits[k] == '9') digits[k--] = '0';
            if (k >= 0) {
                ++digits[k];
            } else {
                digits.insert(digits.begin(), '1');
                digits.pop_back();
                ++exponent;
            }
        }
        std::string expected;
        if (exponent >= 17) {
            expected = digits + std::string(exponent - 17, '0');
        } else if (exponent >= 0) {
            expected = digits.substr(0, exponent + 1) + "." + digits.substr(exponent + 1);
        } else {
            expected = "0." + std::string(-exponent - 1, '0') + digits;
        }
        while (expected.find('.') != std::string::npos &&
               (expected.back() == '0' || expected.back() == '.'))
            expected.pop_back();
        ASSERT_EQ(RealToStrDec(value, 255), expected) << Hex(r);
    }
}

TEST(RealText, ReadsDecimalTexts) {
    struct Case {
        const char* text;
        long double value;
    };
    const Case cases[] = {
        {".5", 0.5L},      {"-.5", -0.5L}, {"12.", 12},     {"12,5", 0},       {"", 0},
        {"  7", 7},        {"7 ", 0},      {"+3", 3},       {"-3", -3},        {"1e3", 1000},
        {"1E-2", 0.01L},   {"2.5e+1", 25}, {"abc", 0},      {".", 0},          {"-", 0},
        {"1e", 0},         {"1.e2", 0},    {" .5", 0},      {"0x10", 0},       {"inf", 0},
        {"nan", 0},        {"1e-50", 0},   {"1e-99999", 0}, {"0.00e99999", 0}, {"-0.001e-99999", 0},
        {"2.675", 2.675L}, {"0.1", 0.1L},  {"1..2", 0},     {"--1", 0},
    };
    for (const Case& c : cases) {
        const double read = StrToReal(c.text);
        EXPECT_EQ(read, Stored(c.value)) << '"' << c.text << '"';
        EXPECT_FALSE(std::signbit(read) && read == 0) << '"' << c.text << '"';
    }
    EXPECT_FALSE(std::signbit(StrToReal("-0")));
    EXPECT_EQ(StrToReal(RealToStrDec(0.1L, 255)), Stored(0.1L));
}

// --- rounding

TEST(RealRounding, HalfAwayFromZeroOnTheText) {
    struct Case {
        int decimals;
        long double value;
        long double rounded;
    };
    const Case cases[] = {
        {2, 2.675L, 2.68L},
        {2, 1.005L, 1.01L},
        {2, -1.005L, -1.01L},
        {0, 2.5L, 3},
        {0, -2.5L, -3},
        {2, 0.125L, 0.13L},
        {1, 0.05L, 0.1L},
        {2, 1234567890.125L, 1234567890.13L},
        {0, 0.44L, 0},
        {2, 12.344L, 12.34L},
        // The text with one decimal more rounds first: 0.0049 is written 0.005.
        {2, 0.0049L, 0.01L},
        {0, 0.4999L, 1},
        {3, -0.0005L, -0.001L},
        {0, 99.5L, 100},
        {2, 0.0L, 0},
        {-3, 7.6L, 8},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(RoundReal(c.decimals, c.value), Stored(c.rounded))
            << c.decimals << " decimals of " << static_cast<double>(c.value);
    }
    EXPECT_EQ(RoundMoney(2.675), Stored(2.68L));  // 2.675 as a double is below 2.675 too
    EXPECT_EQ(RoundMoney(-1.005), Stored(-1.01L));
    const double zero = RoundMoney(-0.004L);
    EXPECT_EQ(zero, 0.0);
    EXPECT_FALSE(std::signbit(zero));
}

// Values that are whole units already (whole quantities, halves, quarters,
// large and negative ones) come back exactly as the text route gives them.
TEST(RealRounding, WholeUnitsComeBackAsTheirText) {
    std::vector<long double> values = {
        0.0L,      -0.0L, 1,       -1,    12.5L,           -12.5L,
        0.25L,     3.75L, -0.125L, 1e11L, -99999999999.5L, 549755813887.0L,
        0.0078125L};
    for (int k = -2000; k <= 2000; k += 7) values.push_back(k / 8.0L);
    for (int decimals = 0; decimals <= 9; ++decimals)
        for (const long double value : values) {
            const std::string text = RealToStrDec(value, decimals + 1);
            const std::size_t point = text.find('.');
            const std::string cut = text.substr(0, point + 1 + static_cast<std::size_t>(decimals));
            const bool roundsUp = text.back() >= '5';
            if (roundsUp) continue;  // not a whole number of units at this count
            const double byText =
                StrToReal(cut.back() == '.' ? cut.substr(0, cut.size() - 1) : cut);
            const double rounded = RoundReal(decimals, value);
            EXPECT_EQ(rounded, byText) << decimals << " decimals of " << static_cast<double>(value);
            EXPECT_FALSE(std::signbit(rounded) && rounded == 0);
        }
}

TEST(RealRounding, HalfUnitsOfCashTotals) {
    struct Case {
        long double value;
        long double rounded;
    };
    const Case cases[] = {
        {12.2L, 12.0L},   {12.3L, 12.5L},   {12.7L, 12.5L},   {12.8L, 13.0L},
        {-12.8L, -13.0L}, {-12.3L, -12.5L}, {0.8L, 1.0L},     {0.2L, 0.0L},
        {12.0L, 12.0L},   {9.9L, 10.0L},    {12.25L, 12.05L},  // the hundredths stay
    };
    for (const Case& c : cases)
        EXPECT_EQ(RoundToHalfUnit(c.value), Stored(c.rounded)) << static_cast<double>(c.value);
}

// RoundReal in numbers gives bit for bit what the rounding through the text
// gives, over the whole 6-byte range and for every count of decimals in use.

// The stored value `steps` units of the last mantissa bit away (same exponent).
Real48 Neighbour(Real48 r, int steps) {
    std::uint64_t fraction = 0;
    for (int i = 4; i >= 0; --i) fraction = (fraction << 8) | r.bytes[1 + i];
    const std::uint64_t mask = (std::uint64_t{1} << 39) - 1;
    fraction =
        (((fraction & mask) + static_cast<std::uint64_t>(steps)) & mask) | (fraction & ~mask);
    for (int i = 0; i < 5; ++i) r.bytes[1 + i] = static_cast<std::uint8_t>(fraction >> (8 * i));
    return r;
}

void ExpectSameAsText(const Real48& stored, int decimals) {
    const long double value = stored;
    ASSERT_EQ(Bits(RoundReal(decimals, value)), Bits(RoundRealByText(decimals, value)))
        << decimals << " decimals of " << Hex(stored) << " = " << RealToStrDec(value, 255);
}

TEST(RealRounding, NumbersGiveTheTextsResultOverTheWholeRange) {
    std::mt19937_64 random(79);
    for (int decimals = 0; decimals <= 10; ++decimals)
        for (int exponent = 1; exponent <= 255; ++exponent)
            for (int n = 0; n < 24; ++n) {
                Real48 r;
                r.bytes[0] = static_cast<std::uint8_t>(exponent);
                const std::uint64_t bits = random();
                for (int i = 0; i < 5; ++i)
                    r.bytes[1 + i] = static_cast<std::uint8_t>(bits >> (8 * i));
                ExpectSameAsText(r, decimals);
            }
}

// The hard cases: the stored neighbours of a half at the decimals asked and at
// one decimal more (2.675 held as 2.67499999999927...), for amounts from
// hellers to the largest a record's 18 digits carry, and products of prices
// and quantities as the documents compute them.
TEST(RealRounding, NumbersGiveTheTextsResultNextToHalves) {
    std::mt19937_64 random(80);
    for (int decimals = 0; decimals <= 9; ++decimals)
        for (int n = 0; n < 1500; ++n) {
            const int digits = 1 + static_cast<int>(random() % 17);
            const auto units = static_cast<long double>(random() % 1000000000000000000ULL);
            const long double scale = std::pow(10.0L, static_cast<long double>(digits - 18));
            const long double whole = std::trunc(units * scale);
            for (const int more : {0, 1}) {
                const long double half =
                    (whole + 0.5L) / std::pow(10.0L, static_cast<long double>(decimals + more));
                for (const long double sign : {1.0L, -1.0L}) {
                    const Real48 stored(sign * half);
                    for (int step = -3; step <= 3; ++step)
                        ExpectSameAsText(Neighbour(stored, step), decimals);
                }
            }
            const long double price = static_cast<long double>(random() % 10000000) / 100;
            const long double quantity = static_cast<long double>(random() % 1000000) / 1000;
            ExpectSameAsText(Real48(price * quantity), decimals);
            ExpectSameAsText(Real48(-price / (quantity + 1)), decimals);
        }
    for (const long double value : {2.675L, -1.005L, 0.0049L, 1e-30L, -1e-11L, 1.7e38L, 0.5L})
        for (int decimals = 0; decimals <= 9; ++decimals) ExpectSameAsText(Real48(value), decimals);
    // Zeros and whole numbers, taken without storing them first where the
    // 6-byte form holds them exactly: around 2^39, where times 10^decimals
    // they reach 10^15, and fractions too small for the 6-byte form to keep.
    for (const long double whole :
         {0.0L, -0.0L, 1.0L, -7.0L, 100.0L, 123456789.0L, 0x1p39L - 1, -(0x1p39L - 1), 0x1p39L,
          0x1p39L + 1, 0x1p40L + 1, 9999999.0L, 10000000.0L, 10000001.0L, 999999999999999.0L, 1e15L,
          1e20L + 1, 1000000.0L + 0x1p-30L, -(3.0L - 0x1p-50L), 0.5L, 2.0L + 0x1p-20L,
          // whole as a double, not as the value
          1.0L + 0x1p-60L, -(1e6L - 0x1p-40L), 0x1p38L + 0.5L, 1e11L - 1, 1e11L, 1e7L - 1, 1e7L})
        for (int decimals = -1; decimals <= 10; ++decimals)
            EXPECT_EQ(Bits(RoundReal(decimals, whole)), Bits(RoundRealByText(decimals, whole)))
                << decimals << " decimals of " << static_cast<double>(whole);
}

// A stored value less than 10^-18 of itself below a half at one decimal more
// reaches the half only through the text's 18 significant digits, and so
// rounds up: 1.000887744999999999... to 7 decimals is 1.0008878.
TEST(RealRounding, EighteenDigitsReachAHalfBelowThem) {
    struct Case {
        int decimals;
        std::int64_t mantissa;
        int exponent;
        double rounded;
    };
    const Case cases[] = {
        {7, 550243856863, -39, 1.0008878},
        {8, 549853422483, -40, 0.50008878},
    };
    for (const Case& c : cases) {
        const long double value = std::ldexp(static_cast<long double>(c.mantissa), c.exponent);
        EXPECT_EQ(RoundReal(c.decimals, value), Stored(c.rounded)) << c.mantissa;
        ExpectSameAsText(Real48(value), c.decimals);
        ExpectSameAsText(Real48(-value), c.decimals);
    }
}

// RoundReal takes most amounts in 64-bit steps; they give bit for bit what the
// 128-bit numbers (checked against the text above) give: amounts in tenths to
// ten-thousandths of every length, both signs, the halves at the decimals
// asked and at one more with their stored neighbours, and random bit patterns
// of every exponent.
TEST(RealRounding, SixtyFourBitStepsGiveTheWideNumbersResult) {
    std::mt19937_64 random(81);
    const auto expectSame = [](const Real48& stored, int decimals) {
        const long double value = stored;
        ASSERT_EQ(Bits(RoundReal(decimals, value)), Bits(RoundRealInWideNumbers(decimals, stored)))
            << decimals << " decimals of " << Hex(stored) << " = " << RealToStrDec(value, 255);
    };
    const auto anyLength = [&random] {
        const int digits = 1 + static_cast<int>(random() % 15);
        return static_cast<long double>(random() %
                                        static_cast<std::uint64_t>(std::pow(10, digits)));
    };
    for (int decimals = -1; decimals <= 8; ++decimals) {
        SCOPED_TRACE(decimals);
        for (int n = 0; n < 40000; ++n) {
            const long double sign = random() % 2 == 0 ? 1.0L : -1.0L;
            const int places = 1 + static_cast<int>(random() % 4);
            const Real48 amount(sign * anyLength() / std::pow(10.0L, places));
            for (int step = -1; step <= 1; ++step) expectSame(Neighbour(amount, step), decimals);
            for (const int more : {0, 1}) {
                const long double half =
                    (anyLength() + 0.5L) / std::pow(10.0L, std::max(decimals, 0) + more);
                const Real48 stored(sign * half);
                for (int step = -2; step <= 2; ++step)
                    expectSame(Neighbour(stored, step), decimals);
            }
            Real48 pattern;
            const std::uint64_t bits = random();
            for (int i = 0; i < 6; ++i)
                pattern.bytes[i] = static_cast<std::uint8_t>(bits >> (8 * i));
            expectSame(pattern, decimals);
        }
    }
}

TEST(RealRounding, ZeroAmount) {
    EXPECT_TRUE(IsZeroAmount(0));
    EXPECT_TRUE(IsZeroAmount(0.0089L));
    EXPECT_TRUE(IsZeroAmount(-0.0089L));
    EXPECT_FALSE(IsZeroAmount(0.009L));
    EXPECT_FALSE(IsZeroAmount(-0.009L));
    EXPECT_FALSE(IsZeroAmount(1e30L));
}

// --- amounts in words

TEST(AmountInWords, CzechWordsOfCrownsAndHellers) {
    struct Case {
        long double value;
        std::string_view words;
    };
    const Case cases[] = {
        {1.00L, "jedna koruna"_win},
        {2.00L, "dvě koruny"_win},
        {21.00L, "dvacetjedna koruna"_win},
        {1000.50L, "jedentisíc korun padesát haléřů"_win},
        {2345678.01L, "dvamiliónytřistačtyřicetpěttisícšestsetsedmdesátosm korun jeden haléř"_win},
        {0, ""},
        {0.50L, " padesát haléřů"_win},
        {-5, "pět korun"_win},
        {-150, "jednostopadesát korun"_win},
        {-123456, "jednostodvacettřitisícečtyřistapadesátšest korun"_win},
        {1000000, "jedenmilión korun"_win},
        {10000000, "desetmiliónů korun"_win},
        {11.11L, "jedenáct korun jedenáct haléřů"_win},
        {1234.5L, "jedentisícdvěstětřicetčtyři koruny padesát haléřů"_win},
        {1002.04L, "jedentisícdvě koruny čtyři haléře"_win},
        {1234567890.12L,
         "jednamiliardadvěstětřicetčtyřimiliónypětsetšedesátsedmtisícosmsetdevadesát korun dvanáct haléřů"_win},
        {2000000000, "dvěmiliardy korun"_win},
        {15000000000.0L, "patnáctmiliard korun"_win},
        {1000000000000.0L, "jedenbilión korun"_win},
        {2001000001000.0L, "dvabiliónyjednamiliardajedentisíc korun"_win},
    };
    for (const Case& c : cases)
        EXPECT_EQ(AmountInWords(c.value), c.words) << static_cast<double>(c.value);
}

TEST(AmountInWords, NoDigitIsDroppedUpToTheLargestValue) {
    // 170 141 183 460 314 489 and 21 zeros: the 18 significant digits of the largest value.
    EXPECT_EQ(AmountInWords(kReal48Max),
              "jednostosedmdesátsextiliónů"
              "jednostočtyřicetjednakvintiliarda"
              "jednostoosmdesáttřikvintilióny"
              "čtyřistašedesátkvadriliard"
              "třistačtrnáctkvadriliónů"
              "čtyřistaosmdesátdevěttriliard korun"_win.str());
}

TEST(AmountInWords, GroupsOfThreeDigits) {
    struct Case {
        std::string_view group;
        WordGender gender;
        std::string_view words;
    };
    const Case cases[] = {
        {"5", WordGender::kMasculine, "pět"_win},
        {"12", WordGender::kMasculine, "dvanáct"_win},
        {"10", WordGender::kFeminine, "deset"},
        {"1", WordGender::kFeminine, "jedna"},
        {"2", WordGender::kMasculine, "dva"},
        {"22", WordGender::kFeminine, "dvacetdvě"_win},
        {"999", WordGender::kMasculine, "devětsetdevadesátdevět"_win},
        {"400", WordGender::kMasculine, "čtyřista"_win},
        {"3456", WordGender::kMasculine, "třistačtyřicetpět"_win},  // only the first three count
        {"", WordGender::kMasculine, ""},
        {"000", WordGender::kMasculine, ""},
        {".01", WordGender::kMasculine, "jeden"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ThreeDigitsInWords(c.group, c.gender), c.words) << '"' << c.group << '"';
}

}  // namespace
}  // namespace kavlen
