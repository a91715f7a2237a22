/*
 * Checks how field values go into a record's words and come back as text. One parameterized suite
 * stores a text, compares the raw words and reads the text back; the other expects a refused value
 * to leave a patterned record unchanged. Separate tests cover partly stored packed digits, fields
 * outside the record, digit normalization, and the agreement of a decimal-words field's direct
 * number with its text. Tests that need a record build their own of 16 bytes, eight words, so they
 * share no state.
 */
#include "base/storage/rda_field_value.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <random>
#include <string>
#include <vector>

#include "base/numbers/real48.h"

namespace kavlen {
namespace {

using Record = std::array<std::uint8_t, 16>;

std::uint16_t WordOf(const Record& r, int index) {
    std::uint16_t w = 0;
    RdaGetWord(r, index, w);
    return w;
}

// One field, its stored words after a text was written, and the text it reads back as.
struct ValueCase {
    const char* name;
    int type, wordIndex, format, width, length;
    const char* input;
    // The list may stop before the end of the record; words after it are not compared. A leading
    // zero in it checks that a field starting at word 2 leaves word 1 alone.
    std::vector<std::uint16_t> words;  // words 1... after the store
    const char* text;                  // read back
};

class RdaValueRoundTrip : public ::testing::TestWithParam<ValueCase> {};

TEST_P(RdaValueRoundTrip, StoresWordsAndReadsBack) {
    const ValueCase& c = GetParam();
    Record r{};
    ASSERT_EQ(RdaTextToValue(r, c.type, c.wordIndex, c.input, c.format, c.length), kRdaStored);
    for (std::size_t i = 0; i < c.words.size(); ++i)
        EXPECT_EQ(WordOf(r, static_cast<int>(i) + 1), c.words[i]) << "word " << i + 1;
    EXPECT_EQ(RdaValueToText(r, c.type, c.wordIndex, c.format, c.width, c.length), c.text);
}

// Dates are counts with zero-based months and days: 2.3.2006 from base 1830 is (176 * 12 + 2) * 31
// + 1 = 65535, the last day 16 bits hold. Decimal words hold four digits apiece, highest first, so
// 123456789 becomes 1, 2345, 6789. Packed digits fill a word from its lowest nibble up: 1.5 with
// two decimals in four digits is 0150, stored as 0x0510. Text at byte position 1 starts in the
// high byte of word 1, hence 0x6100.
INSTANTIATE_TEST_SUITE_P(
    Types, RdaValueRoundTrip,
    ::testing::Values(
        ValueCase{"BitsTopNibble", 1, 1, 0, 0, 4, "9", {0x9000}, "    9"},
        ValueCase{"BitsDecimalsZeroPadded", 1, 1, 200, -5, 16, "12.345", {1234}, "012.34"},
        ValueCase{"BitsMinusStoresZero", 9, 1, 200, -5, 16, "-3", {0}, "000.00"},
        ValueCase{"BitsBlankPadded", 1, 2, 4, 3, 6, "42", {0, 42 << 6}, " 42"},
        ValueCase{"Text", 2, 1, 1, 0, 4, "ab", {0x6100, 0x2062, 0x0020}, "ab  "},
        ValueCase{"TextCut", 2, 1, 0, 0, 3, "abcdef", {0x6261, 0x0063}, "abc"},
        ValueCase{
            "Month1840Jan2005", 3, 1, 0, 7, 0, "1.2005", {((2005 - 1840) * 12) << 4}, " 1.2005"},
        ValueCase{"Month1900ShortYear", 15, 1, 4, 5, 0, "12.99", {((99) * 12 + 11) << 0}, "12.99"},
        ValueCase{"MonthNone", 15, 1, 0, 6, 0, "0.2005", {0}, "00.00"},
        ValueCase{"Day1900", 14, 1, 0, 10, 0, "1.2.05", {((105 * 12) + 1) * 31}, "01.02.2005"},
        ValueCase{"Day1900Year55", 14, 1, 0, 8, 0, "1.2.55", {((55 * 12) + 1) * 31}, "01.02.55"},
        ValueCase{"DayZeroNoDate", 14, 1, 0, 8, 0, "0.2.2005", {0}, "00.00.00"},
        ValueCase{"DayNoDateLong", 10, 1, 0, 10, 0, "", {0}, "00.00.0000"},
        ValueCase{"Day1830Last", 10, 1, 0, 10, 0, "2.3.2006", {0xFFFF}, "02.03.2006"},
        ValueCase{"Day1900Last", 14, 1, 0, 10, 0, "2.3.2076", {0xFFFF}, "02.03.2076"},
        ValueCase{"WordsNegative", 4, 1, 200, 0, 2, "-1.5", {0xFFFF, 0xFF6A}, "-1.50"},
        ValueCase{"WordsHalf", 4, 1, 200, 0, 2, "0.5", {0, 50}, "0.50"},
        ValueCase{"WordsLarge", 4, 2, 0, 0, 3, "123456789", {0, 1, 2345, 6789}, "123456789"},
        ValueCase{"WordsZero", 4, 1, 300, 0, 1, "0", {0}, "0.000"},
        ValueCase{"PackedBlanked", 5, 1, 2, -1, 5, "42", {0x0000, 0x0240}, "   42"},
        ValueCase{"PackedDecimals", 5, 1, 200, 0, 4, "1.5", {0x0510}, "01.50"},
        ValueCase{"VariablePart", 22, 1, 0, 0, 0, "anything", {0, 0, 0, 0}, ""}),
    [](const ::testing::TestParamInfo<ValueCase>& info) { return std::string(info.param.name); });

TEST(RdaFieldValue, BitFieldKeepsTheOtherBitsOfItsWord) {
    Record r{};
    RdaPutWord(r, 1, 0x0ABC);
    // Four bits at position 0 are the top nibble: 5 turns 0x0ABC into 0x5ABC, and the low twelve
    // bits must survive.
    ASSERT_EQ(RdaTextToValue(r, 1, 1, "5", 0, 4), kRdaStored);
    EXPECT_EQ(WordOf(r, 1), 0x5ABC);
    EXPECT_EQ(RdaGetBits(r, 1, 0, 4), 5u);
}

// Values the field cannot hold are refused and leave the record as it was.
struct RefusalCase {
    const char* name;
    int type, format, length;
    const char* input;
};

class RdaValueRefused : public ::testing::TestWithParam<RefusalCase> {};

TEST_P(RdaValueRefused, GivesCode3AndStoresNothing) {
    const RefusalCase& c = GetParam();
    Record r{};
    // A pattern other than zero, so that a store of zeros would show as a change too.
    for (auto& b : r) b = 0x11;
    Record before = r;
    EXPECT_EQ(RdaTextToValue(r, c.type, 1, c.input, c.format, c.length), kRdaNotConverted);
    EXPECT_EQ(r, before);
}

// Several cases sit one step past a limit. 3.3.2006 counted from 1830 is 65536, one more than a
// word holds; 5.2241 counted from 1900 is 341 * 12 + 4 = 4096, one more than twelve bits hold.
// 123.45 with two decimals needs five digits where one decimal word has four, and 17 needs five
// bits where the field has four.
INSTANTIATE_TEST_SUITE_P(
    Cases, RdaValueRefused,
    ::testing::Values(RefusalCase{"BitsWiderThanField", 1, 0, 4, "17"},
                      RefusalCase{"BitsTooManyDigits", 1, 0, 16, "123456"},
                      RefusalCase{"BitsNotANumber", 9, 0, 8, "1x"},
                      RefusalCase{"Day1830PastLastDay", 10, 0, 0, "3.3.2006"},
                      RefusalCase{"Day1900BeforeBase", 14, 0, 0, "1.1.1899"},
                      RefusalCase{"DayMonth13", 14, 0, 0, "1.13.2005"},
                      RefusalCase{"DayNotANumber", 14, 0, 0, "1.a.2005"},
                      RefusalCase{"MonthBeforeBase", 3, 0, 0, "1.1839"},
                      RefusalCase{"Month1900PastLastMonth", 15, 0, 0, "5.2241"},
                      RefusalCase{"WordsTooLong", 4, 200, 1, "123.45"},
                      RefusalCase{"PackedTooLong", 5, 0, 3, "1234"},
                      RefusalCase{"TypeWithoutTextForm", 7, 0, 2, "1"},
                      RefusalCase{"TextLongerThan255", 2, 0, 300, "a"}),
    [](const ::testing::TestParamInfo<RefusalCase>& info) { return std::string(info.param.name); });

TEST(RdaFieldValue, PackedDigitsKeepDigitsBeforeTheFirstBadCharacter) {
    Record r{};
    // Digits are stored as they are met: 1 goes to the lowest nibble and 2 to the next, giving
    // 0x0021, before the x stops the store.
    EXPECT_EQ(RdaTextToValue(r, 5, 1, "12x4", 0, 4), kRdaNotConverted);
    EXPECT_EQ(WordOf(r, 1), 0x0021);
}

TEST(RdaFieldValue, FieldOutsideTheRecordHasNoTextForm) {
    Record r{};
    // Word 8 is the last one of the record, so a field of two words starting there needs a ninth;
    // the three-byte text below likewise ends one byte too far.
    EXPECT_EQ(RdaValueToText(r, 4, 8, 0, 0, 2), "");
    EXPECT_EQ(RdaTextToValue(r, 4, 8, "1", 0, 2), kRdaNotConverted);
    EXPECT_EQ(RdaValueToText(r, 2, 8, 0, 0, 3), "");
    EXPECT_EQ(RdaTextToValue(r, 1, 1, "1", 14, 4), kRdaNotConverted);  // bits beyond the word
    EXPECT_EQ(RdaValueToText(r, 7, 1, 0, 0, 1), "");
}

TEST(RdaFieldValue, NormalizeDigitsCutsDecimalsAndPads) {
    std::string d;
    // With two decimals 12.345 becomes 12 and 34, then a zero in front fills the five digits. The
    // 5 is cut, not rounded, just as 7.9 without decimals gives 007 below.
    ASSERT_TRUE(RdaNormalizeDigits("  12.345", 5, 2, d));
    EXPECT_EQ(d, "01234");
    ASSERT_TRUE(RdaNormalizeDigits("7.9", 3, 0, d));
    EXPECT_EQ(d, "007");
    ASSERT_TRUE(RdaNormalizeDigits("000123", 3, 0, d));
    EXPECT_EQ(d, "123");
    EXPECT_FALSE(RdaNormalizeDigits("1123", 3, 0, d));
}

// The number of a decimal-words field read from its words is the number its
// text reads as, for signs, words of five digits, more decimals than digits
// and a spread of values; a text of more than 19 digits is left to the text.
TEST(RdaFieldValue, DecimalWordsReadAsTheirText) {
    auto check = [](const std::vector<std::uint16_t>& words, int decimals) {
        Record r{};
        for (std::size_t i = 0; i < words.size(); ++i)
            RdaPutWord(r, static_cast<int>(i) + 2, words[i]);
        const int length = static_cast<int>(words.size());
        const std::string text = RdaValueToText(r, kRdaDecimalWords, 2, decimals * 100, 0, length);
        // Starts at -1 so that a call returning true without setting it would not pass for zero.
        double value = -1;
        SCOPED_TRACE(text);
        ASSERT_TRUE(RdaDecimalWordsReal(r, kRdaDecimalWords, 2, decimals * 100, length, value));
        EXPECT_EQ(value, StrToReal(text));
        // Equality treats 0.0 and -0.0 as the same number, so the sign is compared on its own.
        EXPECT_EQ(std::signbit(value), std::signbit(StrToReal(text)));
    };
    const std::vector<std::vector<std::uint16_t>> words = {{},
                                                           {0},
                                                           {7},
                                                           {0, 2512, 3400},
                                                           {0xFFFF, 0xFFFF, 0xFFFE},
                                                           {0x8000, 0},
                                                           {65535},
                                                           {12345, 99},
                                                           {1, 0, 1},
                                                           {9999, 9999, 9999, 9999},
                                                           {0, 0, 1},
                                                           {0x7FFF, 9999, 65535, 9999}};
    for (const auto& w : words)
        for (int decimals : {0, 1, 2, 3, 4, 7, 13, 25}) check(w, decimals);
    // A fixed seed repeats the same 20000 fields in each run. The outer words take any 16-bit
    // value, the middle one stays within four digits.
    std::mt19937 rng(11);
    for (int i = 0; i < 20000; ++i) {
        const std::vector<std::uint16_t> w = {static_cast<std::uint16_t>(rng()),
                                              static_cast<std::uint16_t>(rng() % 10000),
                                              static_cast<std::uint16_t>(rng())};
        check(w, static_cast<int>(rng() % 9));
    }

    Record r{};
    for (int i = 0; i < 4; ++i) RdaPutWord(r, i + 1, 50000);  // 20 digits
    double value = 0;
    EXPECT_FALSE(RdaDecimalWordsReal(r, kRdaDecimalWords, 1, 0, 4, value));
    EXPECT_FALSE(RdaDecimalWordsReal(r, kRdaDecimalWords, 7, 0, 3, value));  // past the record
    EXPECT_FALSE(RdaDecimalWordsReal(r, kRdaText, 1, 0, 3, value));
}

}  // namespace
}  // namespace kavlen
