/*
 * Checks the text routines by comparing their results with literal expected values, mostly from
 * tables of cases walked by one loop. Routines that return a text are often called while the table
 * is being built. Routines that change their argument get a fresh variable or one whose state
 * carries from step to step, so the order of statements matters there. Many expectations turn on
 * the 255-character limit, for which the shared 300-character text is the usual probe.
 */
#include "base/text/text_routines.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <string>

#include "base/text/line_append.h"

namespace kavlen {
namespace {

// Longer than 255 by 45 characters, so a bounded routine shows its cut while an unbounded one
// returns all 300.
const std::string k300(300, 'x');
// Builds a text from numeric byte values, so zero bytes stay inside it and values above 127 need
// no cast at the call. A plain literal converted to a string would end at its first zero byte.
std::string Bytes(std::initializer_list<int> bytes) {
    std::string s;
    for (int b : bytes) s.push_back(static_cast<char>(b));
    return s;
}

// The two left-padding routines cut at opposite ends: PadLeftCh keeps the head ("12345" at 3 gives
// "123"), PadLeft keeps the tail ("345"). A negative width counts as 0 when padding, but for the
// Justify routines 0 or less means strip the blanks and keep the natural length, as "  ab  " at -3
// gives "ab  ".
TEST(TextPadding, CutsAndPadsToTheWidth) {
    struct Case {
        std::string got, want;
    } cases[] = {
        {PadRightCh("abc", 5, '.'), "abc.."},
        {PadRightCh("abcdef", 3, '.'), "abc"},
        {PadRightCh("abc", -1, '.'), ""},
        {PadLeftCh("abc", 5, '*'), "**abc"},
        {PadLeftCh("12345", 3, '0'), "123"},
        {PadRight(5, "ab"), "ab   "},
        {PadRight(2, "abc"), "ab"},
        {PadRight(-2, "abc"), ""},
        {PadLeft(5, "ab"), "   ab"},
        {PadLeft(3, "12345"), "345"},
        {PadLeft(-1, "12345"), ""},
        {JustifyLeft("  ab", 0), "ab"},
        {JustifyLeft("  ab", 4), "ab  "},
        {JustifyLeft("  abcdef", 3), "abc"},
        {JustifyLeft("  ab  ", -3), "ab  "},
        {JustifyRight("ab  ", 4), "  ab"},
        {JustifyRight("abcdef  ", 3), "def"},
        {JustifyRight("  ab  ", 0), "  ab"},
        {Spaces(3), "   "},
        {Spaces(-3), ""},
        {RepeatChar('=', 4), "===="},
        {RepeatChar('=', 0), ""},
    };
    // The routines already ran while the table was initialised, so a failure reports the two texts
    // but not the call behind them.
    for (const auto& c : cases) EXPECT_EQ(c.got, c.want);
}

TEST(TextPadding, NoResultPassesTwoHundredFiftyFiveCharacters) {
    // The limit is reached in three ways here: by a requested width above 255, by a 300-character
    // text justified to width 0, and by routines that take no width. StripChar finds no 'y' to
    // remove and 'Q' selects no stripping, so their 255 comes from the limit alone.
    for (const std::string& s :
         {PadRightCh("a", 1000, ' '), PadLeftCh("a", 300, ' '), PadRight(256, "a"),
          PadLeft(300, k300), JustifyLeft(k300, 0), JustifyLeft("a", 999), JustifyRight(k300, 300),
          Spaces(256), RepeatChar('-', 1000), StripChar('A', 'y', k300), StripChar('Q', 'y', k300),
          UpperStr(k300)})
        EXPECT_EQ(s.size(), 255u);
    // A width of exactly 255 is allowed in full, and the longer text is cut to it.
    EXPECT_EQ(PadLeft(255, k300), std::string(255, 'x'));
}

TEST(TextPadding, ComparesPaddedTextsAsUnsignedBytes) {
    // The shorter text counts as filled with spaces up to the width, so trailing blanks make no
    // difference.
    EXPECT_EQ(ComparePadded(5, "ab", "ab   "), 0);
    EXPECT_EQ(ComparePadded(2, "abX", "abY"), 0);  // beyond the width does not count
    // The third character now lies within the width, and "X" (88) sorts before "Y" (89).
    EXPECT_EQ(ComparePadded(3, "abX", "abY"), -1);
    EXPECT_EQ(ComparePadded(3, "ab", "ab!"), -1);   // space 32 < "!" 33
    // Byte 0x82 is 130 and "z" is 122. Compared as signed characters, 0x82 would be -126 and the
    // result would turn to -1.
    EXPECT_EQ(ComparePadded(3, "a\x82", "az"), 1);  // Kamenický letters sort above ASCII
    // A negative width compares no characters at all, so even different texts are equal.
    EXPECT_EQ(ComparePadded(-3, "a", "b"), 0);
}

// Mode 'B' works on both ends, 'L' on the leading run, 'r' on the trailing run and 'A' on every
// occurrence. An unknown mode such as 'x' returns the text unchanged, and the 'b' and 'r' rows
// show lower-case modes at work.
TEST(TextTrimming, StripsAndReplacesByMode) {
    struct Case {
        char mode;
        const char* text;
        const char* stripped;
        const char* replaced;  // '0' replaced by '_'
    } cases[] = {
        {'B', "00120", "12", "__12_"},   {'b', "00120", "12", "__12_"},
        {'A', "00120", "12", "__12_"},   {'L', "00120", "120", "__120"},
        {'r', "00120", "0012", "0012_"}, {'x', "0120", "0120", "0120"},
        {'B', "000", "", "___"},         {'A', "", "", ""},
    };
    // One table serves both routines, because a mode must choose the same characters whether they
    // are removed or replaced.
    for (const auto& c : cases) {
        EXPECT_EQ(StripChar(c.mode, '0', c.text), c.stripped) << c.mode << c.text;
        EXPECT_EQ(ReplaceCharAnsi(c.mode, '0', '_', c.text), c.replaced) << c.mode << c.text;
    }
    // Zeros between other digits are what set 'A' apart: "00120" has zeros at its ends alone, so
    // there 'A' and 'B' give the same result.
    EXPECT_EQ(StripChar('A', '0', "10203"), "123");
    EXPECT_EQ(ReplaceCharAnsi('A', '0', '_', "10203"), "1_2_3");
    // The heap variant is not bounded.
    EXPECT_EQ(ReplaceCharAnsi('A', 'x', 'y', k300), std::string(300, 'y'));
}

TEST(TextTrimming, CountsAndFindsCharacters) {
    EXPECT_EQ(CountLeadingChar(' ', "  a "), 2);
    EXPECT_EQ(CountLeadingChar(' ', "   "), 3);
    EXPECT_EQ(CountLeadingChar(' ', ""), 0);
    // Positions count from 1, which leaves 0 free to mean not found. In this path the second
    // backslash is the eighth character.
    EXPECT_EQ(LastCharPos('\\', "C:\\WORK\\A.DAT"), 8);
    EXPECT_EQ(LastCharPos('\\', "A.DAT"), 0);
    EXPECT_TRUE(IsAllDigits("0123456789"));
    // An empty text passes because it holds no character that fails, so a caller that needs a
    // number must test for emptiness itself.
    EXPECT_TRUE(IsAllDigits(""));
    EXPECT_FALSE(IsAllDigits("12 "));
    EXPECT_FALSE(IsAllDigits("-1"));
}

// A cut skips leading blanks, returns what stands before the separator and leaves what follows it
// in the variable. "a b :  c" gives "a b " with its trailing blank, and the rest keeps its two
// leading blanks. Without a separator the whole text is the token and the variable ends up empty.
TEST(TextTokens, CutsTokensOffTheVariable) {
    struct Case {
        std::string text;
        std::string token, rest;
    } cases[] = {
        {"  12:34", "12", "34"}, {"56", "56", ""}, {"", "", ""},
        {"   ", "", ""},         {":7", "", "7"},  {"a b :  c", "a b ", "  c"},
    };
    for (const auto& c : cases) {
        // Both routines change their argument, so each works on its own copy of the case text.
        std::string var = c.text;
        EXPECT_EQ(CutToken(var, 255, ':'), c.token) << c.text;
        EXPECT_EQ(var, c.rest) << c.text;
        std::string heap = c.text;
        EXPECT_EQ(CutTokenAnsi(heap, ':'), c.token) << c.text;
        EXPECT_EQ(heap, c.rest) << c.text;
    }
    // The rest "cdefgh" is cut to three characters after the token has been taken. Cutting the
    // variable first would leave "ab," and an empty rest.
    std::string small = "ab,cdefgh";
    EXPECT_EQ(CutToken(small, 3, ','), "ab");
    EXPECT_EQ(small, "cde");  // the variable holds at most its capacity
    // The rest keeps all 300 characters, since the heap variant has no capacity to respect.
    std::string longHeap = "a," + k300;
    EXPECT_EQ(CutTokenAnsi(longHeap, ','), "a");
    EXPECT_EQ(longHeap, k300);
}

TEST(TextCase, UpperCasesOnlyPlainLetters) {
    // Bytes above 127 pass unchanged, so accented letters keep their case.
    EXPECT_EQ(UpperStr("abc xyz-09 \x9F\x82"), "ABC XYZ-09 \x9F\x82");
    std::string s = "Kavlen 1.0";
    UpperStrInPlace(s);
    EXPECT_EQ(s, "KAVLEN 1.0");

    // The hot key is the character right after "&", compared without regard to case. In "A&no"
    // that is "n", so the "o" further on does not match.
    EXPECT_TRUE(MatchesHotKey('u', "&Uložit"));
    EXPECT_TRUE(MatchesHotKey('N', "A&no"));
    EXPECT_FALSE(MatchesHotKey('o', "A&no"));
    EXPECT_FALSE(MatchesHotKey('x', "Konec&"));  // "&" as the last character marks nothing
    EXPECT_FALSE(MatchesHotKey('x', "Konec"));
    // Reading one past the final "&" could yield the string's terminating zero, so a zero key must
    // not count as a match.
    EXPECT_FALSE(MatchesHotKey('\0', "Konec&"));
}

// Positions count from 1, and 0 or less acts as 1. Position 8 in "abc" first widens the target to
// seven characters and then adds the source.
TEST(TextOverwrite, OverlaysAtAPosition) {
    struct Case {
        int position;
        std::string source, target, want;
    } cases[] = {
        {3, "XY", "abcdef", "abXYef"}, {5, "XYZ", "abcdef", "abcdXYZ"},
        {8, "XY", "abc", "abc    XY"}, {1, "", "abc", "abc"},
        {5, "", "abc", "abc "},  // widened to position + source length - 1
        {0, "XY", "abcdef", "XYcdef"}, {-4, "XY", "abc", "XYc"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(OverlayText(c.position, c.source, c.target), c.want) << c.position;
}

TEST(TextOverwrite, OverlayPastTheLastColumnKeepsTheStatedParts) {
    // Ends exactly at 255: an ordinary overlay.
    std::string exact = OverlayText(201, std::string(55, 'S'), "t");
    EXPECT_EQ(exact, "t" + std::string(199, ' ') + std::string(55, 'S'));
    // One past: the target's first position - 1 characters, then the source's
    // first 255 - position characters.
    std::string past = OverlayText(201, std::string(56, 'S'), std::string(255, 't'));
    EXPECT_EQ(past, std::string(200, 't') + std::string(54, 'S'));
    // Nine target columns, "ab" and seven blanks, are followed by 255 - 10 = 245 source
    // characters.
    EXPECT_EQ(OverlayText(10, k300, "ab"), "ab" + std::string(7, ' ') + std::string(245, 'x'));
    // From position 255 on there is no room left for the source, so what remains is the target
    // widened to 255.
    EXPECT_EQ(OverlayText(300, "S", "ab"), "ab" + std::string(253, ' '));
    // Adding the source length to this position would leave the int range, so the end must be
    // worked out without an int overflow.
    EXPECT_EQ(OverlayText(std::numeric_limits<int>::max(), "S", "ab").size(), 255u);
}

TEST(TextOverwrite, WritesIntoFieldsOfACapacity) {
    std::string row = "abc";
    // The capacity comes before the position. Writing starts at column 4 of 5, so two of the three
    // characters fit.
    OverwriteAt("XYZ", row, 5, 4);
    EXPECT_EQ(row, "abcXY");
    // The row is filled with four blanks up to column 9 before the character goes into column 10.
    OverwriteAt("1", row, 90, 10);
    EXPECT_EQ(row, "abcXY    1");
    // A capacity of 0 empties the row whatever it held before.
    OverwriteAt("Q", row, 0, 1);
    EXPECT_EQ(row, "");

    std::string field = "ab";
    AppendLimited("cdef", field, 4);
    EXPECT_EQ(field, "abcd");
    AppendLimited("x", field, 4);
    EXPECT_EQ(field, "abcd");
    field = "abcdef";
    AppendLimited("x", field, 3);  // an overfull field is brought back to its capacity
    EXPECT_EQ(field, "abc");
    // The capacity of 999 is itself held to 255, so "abc" takes 252 more characters.
    AppendLimited(k300, field, 999);
    EXPECT_EQ(field.size(), 255u);

    std::string buffer = "abef";
    // The insert position counts from 1. Position 0 means the front, and one far beyond the end
    // appends.
    PCharInsert("cd", buffer, 3);
    EXPECT_EQ(buffer, "abcdef");
    PCharInsert(">", buffer, 0);
    EXPECT_EQ(buffer, ">abcdef");
    PCharInsert("<", buffer, 99);
    EXPECT_EQ(buffer, ">abcdef<");
}

// IntToStrWidth lets a long number outgrow its width, while IntToStrZero cuts it to the leading
// characters and puts its zeros before the sign, as in "00-5". IntToPCharWidth puts the sign first
// and fills behind it, with zeros for a negative width, and shows 0 as blanks for a positive one.
// The smallest value at the smallest width fills 255 places with a sign, 245 zeros and nine
// digits, losing the tenth.
TEST(IntegerText, FormatsIntegers) {
    constexpr std::int32_t kMin = std::numeric_limits<std::int32_t>::min();
    constexpr std::int32_t kMax = std::numeric_limits<std::int32_t>::max();
    struct Case {
        std::string got, want;
    } cases[] = {
        {IntToStrPlain(0), "0"},
        {IntToStrPlain(-42), "-42"},
        {IntToStrPlain(kMin), "-2147483648"},
        {IntToStrPlain(kMax), "2147483647"},
        {IntToStrWidth(42, 5), "   42"},
        {IntToStrWidth(-42, 5), "  -42"},
        {IntToStrWidth(12345, 3), "12345"},
        {IntToStrWidth(7, -3), "7"},
        {IntToStrPadCh(42, 5, '*'), "***42"},
        {IntToStrZero(7, 3), "007"},
        {IntToStrZero(12345, 3), "123"},
        {IntToStrZero(-5, 4), "00-5"},
        {IntToStrZero(5, 0), ""},
        {IntToPCharWidth(-5, 4), "-   5"},
        {IntToPCharWidth(-5, -4), "-0005"},
        {IntToPCharWidth(5, 4), "   5"},
        {IntToPCharWidth(123, 2), "123"},
        {IntToPCharWidth(0, 0), "0"},
        {IntToPCharWidth(0, -3), "000"},
        {IntToPCharWidth(0, 3), "   "},
        {IntToPCharWidth(kMin, 0), "-2147483648"},
        {IntToPCharWidth(kMin, kMin), "-" + std::string(245, '0') + "214748364"},
    };
    for (const auto& c : cases) EXPECT_EQ(c.got, c.want);
    EXPECT_EQ(IntToStrWidth(1, 999).size(), 255u);
    EXPECT_EQ(IntToStrZero(1, 999).size(), 255u);
}

// The appending routines must add exactly what the returning ones give, so each result is compared
// with its counterpart instead of a literal.
TEST(IntegerText, AppendsWhatTheTextRoutinesReturn) {
    constexpr std::int32_t kMin = std::numeric_limits<std::int32_t>::min();
    // The smallest value has no positive counterpart in 32 bits, while its neighbour -2147483647
    // has one. A routine that negates first would differ between the two.
    const std::int32_t values[] = {0, 7, -5, 42, 12345, -2147483647, kMin, 2147483647};
    // 11 is the length of "-2147483648" and 12 is one more, so the longest number is tried both
    // filling its width exactly and needing a blank. 999 goes past the limit.
    const int widths[] = {-3, 0, 1, 3, 5, 11, 12, 999};
    for (std::int32_t value : values)
        for (int width : widths) {
            // The two characters already present show that the width counts for the appended part
            // alone. At 999 the line grows to 2 + 255 characters.
            std::string line = "ab";
            AppendIntWidth(line, value, width);
            EXPECT_EQ(line, "ab" + IntToStrWidth(value, width)) << value << " " << width;
            line = "ab";
            AppendIntZero(line, value, width);
            EXPECT_EQ(line, "ab" + IntToStrZero(value, width)) << value << " " << width;
            line = "ab";
            AppendSpaces(line, width);
            EXPECT_EQ(line, "ab" + Spaces(width)) << width;
        }
}

// Leading spaces and a sign are accepted, but a tab, a trailing blank or a value outside 32 bits
// makes the whole text read as 0. A caller therefore cannot tell a bad text from a real zero.
TEST(IntegerText, ReadsIntegers) {
    struct Case {
        const char* text;
        std::int32_t value;
    } cases[] = {
        {"0", 0},
        {"123", 123},
        {"  -45", -45},
        {"+7", 7},
        {"007", 7},
        {"2147483647", 2147483647},
        {"-2147483648", std::numeric_limits<std::int32_t>::min()},
        {"2147483648", 0},
        {"99999999999999999999", 0},
        {"", 0},
        {"   ", 0},
        {"-", 0},
        {"12 ", 0},
        {"12a", 0},
        {"1.5", 0},
        {"- 1", 0},
        {"\t1", 0},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(TextToLong(c.text), c.value) << '"' << c.text << '"';
        EXPECT_EQ(TextToInt(c.text), c.value) << '"' << c.text << '"';
    }
}

// The result is padded to the length of the text it came from and grows when the number needs more
// room. "abc" reads as 0 and steps to 1 in width 3. The steps past both 32-bit ends need wider
// arithmetic. Zero filling goes before the sign, so "000" steps down to "0-1".
TEST(IntegerText, StepsNumberTextsInTheirWidth) {
    EXPECT_EQ(IncNumStr("  41"), "  42");
    EXPECT_EQ(IncNumStr("99"), "100");
    EXPECT_EQ(IncNumStr("abc"), "  1");
    EXPECT_EQ(IncNumStr(""), "1");
    EXPECT_EQ(IncNumStr("2147483647"), "2147483648");
    EXPECT_EQ(DecNumStrZero("0042"), "0041");
    EXPECT_EQ(DecNumStrZero("100"), "099");
    EXPECT_EQ(DecNumStrZero("000"), "0-1");
    EXPECT_EQ(DecNumStrZero("-2147483648"), "-2147483649");
    EXPECT_EQ(IntMax(-3, 2), 2);
    EXPECT_EQ(IntMin(-3, 2), -3);
}

// An empty or unreadable entry counts as 0, so 0 is found in "5::7" and "5:x:7". An empty list has
// no entries, and nothing is found in it.
TEST(IntegerText, FindsNumbersInColonLists) {
    struct Case {
        std::int32_t value;
        const char* list;
        bool found;
    } cases[] = {
        {7, "5:7:9", true},   {9, "5: 7: 9", true}, {8, "5:7:9", false}, {0, "5::7", true},
        {0, "5:x:7", true},   {0, "5:7", false},    {0, "", false},      {-3, " -3", true},
        {7, "5:7 :9", false},  // "7 " is no number, it counts as 0
    };
    for (const auto& c : cases)
        EXPECT_EQ(NumberInList(c.value, c.list), c.found) << c.value << " in " << c.list;
}

TEST(PackedCodes, WritesAndReadsHexadecimal) {
    EXPECT_EQ(ByteToHex(0x00), "00");
    EXPECT_EQ(ByteToHex(0xAF), "AF");
    EXPECT_EQ(HexDigitValue('0'), 0);
    EXPECT_EQ(HexDigitValue('9'), 9);
    EXPECT_EQ(HexDigitValue('A'), 10);
    EXPECT_EQ(HexDigitValue('F'), 15);
    // Characters outside 0-9 and A-F give the low four bits of their code: "f" is 0x66 and gives
    // 6, "G" is 0x47 and gives 7. That makes "1f" 16 + 6 = 22.
    EXPECT_EQ(HexDigitValue('f'), 6);
    EXPECT_EQ(HexDigitValue('G'), 7);
    EXPECT_EQ(HexToByte("1F"), 0x1F);
    EXPECT_EQ(HexToByte("1f"), 22);
    EXPECT_EQ(HexToByte("FF"), 255);
    // A missing second digit counts as 0, so the single digit becomes the high half.
    EXPECT_EQ(HexToByte("F"), 0xF0);
    EXPECT_EQ(HexToByte(""), 0);

    std::string all;
    for (int b = 0; b < 256; ++b) all.push_back(static_cast<char>(b));
    // 127 bytes are the most whose hexadecimal form, 254 digits, still fits and can be read back
    // whole.
    std::string firstBytes = all.substr(0, 127);
    EXPECT_EQ(StrToHex(Bytes({0x1B, 0x40, 0xFF})), "1B40FF");
    EXPECT_EQ(HexToStr(StrToHex(firstBytes)), firstBytes);
    EXPECT_EQ(HexToStr("1B40F"), Bytes({0x1B, 0x40}));  // odd last digit ignored
    // 156 bytes would need 312 digits. The first 250 digits cover 100 to 224, so the last five
    // belong to 0xE1, 0xE2 and the first half of 0xE3.
    std::string cut = StrToHex(all.substr(100));
    EXPECT_EQ(cut.size(), 255u);
    EXPECT_EQ(cut.substr(250), "E1E2E");
}

// Each byte holds two digits, the first in the high half. An odd count is filled with 0xF, which
// reading drops again, so "123" becomes 0x12 0x3F and comes back as three digits.
TEST(PackedCodes, PacksDecimalDigits) {
    struct Case {
        const char* digits;
        std::string packed;
    } cases[] = {
        {"123", Bytes({0x12, 0x3F})},  {"1234", Bytes({0x12, 0x34})},
        {"0", Bytes({0x0F})},          {"", ""},
        {"0907", Bytes({0x09, 0x07})},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(DigitsToBcd(c.digits), c.packed) << c.digits;
        EXPECT_EQ(BcdToDigits(c.packed), c.digits) << c.digits;
    }
    std::string target = "old";
    // The capacity counts packed bytes here, so two bytes take the first four digits. In the
    // reading call below it counts digits.
    DigitsToBcdVar("123456", target, 2);
    EXPECT_EQ(target, Bytes({0x12, 0x34}));
    BcdToDigitsVar(Bytes({0x12, 0x34}), target, 3);
    EXPECT_EQ(target, "123");
    // Damaged packed bytes read as characters above "9", never beyond the text.
    EXPECT_EQ(BcdToDigits(Bytes({0xAB, 0xFF})), ":;?");
    // 200 packed bytes hold 400 digits, which the limit cuts to 255.
    EXPECT_EQ(BcdToDigits(std::string(200, '\x11')).size(), 255u);
}

TEST(PackedCodes, Radix40RoundTripsEveryCharacterOfTheAlphabet) {
    // A character's place here is its value: the blank is 0, digits start at 4 and letters at 14.
    const std::string alphabet = " -./0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ";
    for (unsigned a = 0; a < 40; ++a) {
        for (unsigned b = 0; b < 40; ++b) {
            for (unsigned c = 0; c < 40; ++c) {
                std::string text = {alphabet[a], alphabet[b], alphabet[c]};
                // The largest word is 39 * 1600 + 39 * 40 + 39 = 63999, which still fits 16 bits.
                // The low byte is stored first.
                unsigned word = a * 1600 + b * 40 + c;
                std::string packed = PackRadix40(text);
                // ASSERT ends the test at the first mismatch, where EXPECT could report up to
                // 64000 of them.
                ASSERT_EQ(packed,
                          Bytes({static_cast<int>(word & 0xFF), static_cast<int>(word >> 8)}))
                    << text;
                ASSERT_EQ(UnpackRadix40(packed), text);
            }
        }
    }
    // Forty characters need 14 words, and the last word holds one character, so two blanks are
    // added.
    EXPECT_EQ(UnpackRadix40(PackRadix40(alphabet)), alphabet + "  ");
}

// "AB" is 14 * 1600 + 15 * 40 = 23000, with the missing third character counted as a blank.
// Characters outside the alphabet, lower-case letters among them, also pack as blanks, so they do
// not come back.
TEST(PackedCodes, Radix40PacksThreeCharactersAWord) {
    struct Case {
        std::string text;
        std::string packed;
        std::string unpacked;
    } cases[] = {
        {"AB", Bytes({23000 & 0xFF, 23000 >> 8}), "AB "},
        {"A", Bytes({22400 & 0xFF, 22400 >> 8}), "A  "},
        {"ZZZ", Bytes({63999 & 0xFF, 63999 >> 8}), "ZZZ"},
        {"abc", Bytes({0, 0}), "   "},
        {"A#Z", Bytes({22439 & 0xFF, 22439 >> 8}), "A Z"},
        {"", "", ""},
        {"1234", Bytes({8247 & 0xFF, 8247 >> 8, 12800 & 0xFF, 12800 >> 8}), "1234  "},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(PackRadix40(c.text), c.packed) << c.text;
        EXPECT_EQ(UnpackRadix40(c.packed), c.unpacked) << c.text;
    }
    // Words above 63999 and an odd last byte come only from damaged records.
    EXPECT_EQ(UnpackRadix40(Bytes({0xFF, 0xFF})),
              " YB");  // first value 40 lies outside the alphabet
    EXPECT_EQ(UnpackRadix40(Bytes({0x00, 0x00, 0x07})), "   ");
    // 127 words would unpack to 381 characters, so the limit cuts the last ones.
    EXPECT_EQ(UnpackRadix40(std::string(254, '\0')).size(), 255u);
    // The text is cut to 255 characters before packing: 85 words make 170 bytes, where all 300
    // characters would make 200.
    EXPECT_EQ(PackRadix40(std::string(300, 'A')).size(), 170u);
}

// Mask and name are both laid out as eight name and three extension characters, with "?" in the
// gaps, and "?" on either side matches anything. "A*B" therefore compares like "A?B": "AXB" fits,
// but "AXXB" has "X" where "B" is due. Case counts.
TEST(FileMask, MatchesTheEightDotThreeRule) {
    struct Case {
        const char* mask;
        const char* name;
        bool match;
    } cases[] = {
        {"*.DAT", "KVC01.DAT", true},
        {"KVC01.DAT", "KVC01.TXT", false},
        {"ABC.TXT", "AB.TXT", true},  // both sides filled with "?"
        {"*.*", "ANYTHING.X", true},
        {"*", "ANY.EXT", true},
        {"KV*.DAT", "KVC01.DAT", true},
        {"KV*.DAT", "KXC01.DAT", false},
        {"A*B.DAT", "AXXB.DAT", false},  // "*" is one "?", not a run
        {"A*B.DAT", "AXB.DAT", true},
        {"KVC??.DAT", "KVC12.DAT", true},
        {"KVC??.DAT", "KVC12.DAX", false},
        {"*.DAT", "KVC01", true},  // a missing extension is filled with "?"
        {"*.DAT", "kvc01.dat", false},
        {"LONGFILENAME.TXT", "LONGFILE.NAM", true},  // the ninth character starts the extension
        {"", "", true},
    };
    for (const auto& c : cases)
        EXPECT_EQ(MatchWildcard83(c.mask, c.name), c.match) << c.mask << " ~ " << c.name;
}

}  // namespace
}  // namespace kavlen
