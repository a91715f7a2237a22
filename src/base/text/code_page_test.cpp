/*
 * Checks code page conversion, upper-casing, collation and digit keys against answers worked out
 * independently where possible. ReferenceChar gives the UTF-8 character of a byte from iconv or
 * the tables written here, and ReferenceByte searches it backwards; the table and conversion tests
 * take their expected values from these two. Later tests build on what the earlier ones establish:
 * they make their inputs with Utf8ToCodePage, and the large collation tests judge CompareCz by the
 * keys of SortKeyCz. Two pieces of process-wide state are touched: the LC_CTYPE locale, which
 * stays set, and ScreenCodePage, which is put back.
 */
#include "base/text/code_page.h"

#include <gtest/gtest.h>
#include <iconv.h>

#include <algorithm>
#include <clocale>
#include <map>
#include <optional>
#include <random>
#include <string>
#include <vector>

namespace kavlen {
namespace {

// --- independent references: glibc's iconv and the published tables

std::optional<std::string> Iconv(const char* from, const char* to, std::string_view in) {
    // iconv_open takes the target encoding first, the reverse of this helper's own parameter
    // order.
    iconv_t cd = iconv_open(to, from);
    if (cd == reinterpret_cast<iconv_t>(-1)) return std::nullopt;
    std::string input(in);
    // Four bytes of output for one of input is the longest UTF-8 character, so a one-byte input
    // gets 12 bytes and the output cannot run out of room on the way to UTF-8.
    std::string out(in.size() * 4 + 8, '\0');
    // iconv moves both pointers and counts both lengths down as it works, which is why it needs a
    // writable copy of the input and variables of its own.
    char* inPtr = input.data();
    std::size_t inLeft = input.size();
    char* outPtr = out.data();
    std::size_t outLeft = out.size();
    const std::size_t rc = iconv(cd, &inPtr, &inLeft, &outPtr, &outLeft);
    iconv_close(cd);
    // Invalid or incomplete input gives -1 and so nullopt. A positive result is a success: it
    // counts characters converted irreversibly, as happens when "č" is transliterated to "c".
    if (rc == static_cast<std::size_t>(-1) || inLeft != 0) return std::nullopt;
    // outLeft is now the unused rest of the buffer; without this cut the result would carry
    // trailing zero bytes and equal nothing it is compared with.
    out.resize(out.size() - outLeft);
    return out;
}

// The Czech and Slovak letters every page knows, in UTF-8.
const std::vector<std::string>& CzechLetters() {
    // Built at the first call and kept until the program ends, so callers may hold the returned
    // reference.
    static const std::vector<std::string> letters = {
        "á", "ä", "Á", "Ä", "č", "Č", "ď", "Ď", "ě", "é", "Ě", "É", "í", "Í", "ĺ",
        "ľ", "Ĺ", "Ľ", "ň", "Ň", "ö", "ó", "ô", "Ö", "Ó", "Ô", "ŕ", "ř", "Ŕ", "Ř",
        "š", "Š", "ť", "Ť", "ü", "ů", "ú", "Ü", "Ů", "Ú", "ý", "Ý", "ž", "Ž"};
    return letters;
}

// Kamenický (KEYBCS2) as published: CP437 with letters in 80 to AB and § in AD.
const char* const kKamenickyLetters80toAB = "ČüéďäĎŤčěĚĹÍľĺÄÁÉžŽôöÓůÚýÖÜŠĽÝŘťáíóúňŇŮÔšřŕŔ";
// KOI8-CS as published (the upper half; 80 to 9F are control codes): the
// Czech and Slovak letters with a few others from C0 (capitals from E0), the
// letter "ch" in C7 and E7, accents, symbols and Greek letters in A0 to BF.
// "ch" has no Unicode character; the program writes it as its two letters
// joined by ZERO WIDTH JOINER.
const std::map<int, std::string> kKoi8Published = {
    {0xA0, "\u00A0"}, {0xA2, "´"}, {0xA4, "˜"}, {0xA6, "˘"}, {0xA7, "˙"},        {0xA8, "¨"},
    {0xAA, "˚"},      {0xAB, "¸"}, {0xAD, "˝"}, {0xAE, "˛"}, {0xAF, "ˇ"},        {0xB0, "©"},
    {0xB1, "™"},      {0xB2, "┌"}, {0xB3, "┐"}, {0xB4, "└"}, {0xB5, "┘"},        {0xB6, "─"},
    {0xB7, "↓"},      {0xB8, "Ω"}, {0xB9, "§"}, {0xBA, "α"}, {0xBB, "γ"},        {0xBC, "ε"},
    {0xBD, "μ"},      {0xBE, "π"}, {0xBF, "ω"}, {0xC0, "à"}, {0xC1, "á"},        {0xC2, "ǎ"},
    {0xC3, "č"},      {0xC4, "ď"}, {0xC5, "ě"}, {0xC6, "ŕ"}, {0xC7, "c\u200Dh"}, {0xC8, "ü"},
    {0xC9, "í"},      {0xCA, "ů"}, {0xCB, "ĺ"}, {0xCC, "ľ"}, {0xCD, "ö"},        {0xCE, "ň"},
    {0xCF, "ó"},      {0xD0, "ô"}, {0xD1, "ä"}, {0xD2, "ř"}, {0xD3, "š"},        {0xD4, "ť"},
    {0xD5, "ú"},      {0xD6, "ë"}, {0xD7, "é"}, {0xD8, "ű"}, {0xD9, "ý"},        {0xDA, "ž"},
    {0xDD, "ő"},      {0xDE, "ė"}, {0xDF, "ß"}, {0xE0, "À"}, {0xE1, "Á"},        {0xE2, "Ǎ"},
    {0xE3, "Č"},      {0xE4, "Ď"}, {0xE5, "Ě"}, {0xE6, "Ŕ"}, {0xE7, "C\u200DH"}, {0xE8, "Ü"},
    {0xE9, "Í"},      {0xEA, "Ů"}, {0xEB, "Ĺ"}, {0xEC, "Ľ"}, {0xED, "Ö"},        {0xEE, "Ň"},
    {0xEF, "Ó"},      {0xF0, "Ô"}, {0xF1, "Ä"}, {0xF2, "Ř"}, {0xF3, "Š"},        {0xF4, "Ť"},
    {0xF5, "Ú"},      {0xF6, "Ë"}, {0xF7, "É"}, {0xF8, "Ű"}, {0xF9, "Ý"},        {0xFA, "Ž"},
    {0xFD, "Ő"},      {0xFE, "Ė"}};

// The character of a byte in a page by the reference tables, as UTF-8
// (nullopt when the page has none).
std::optional<std::string> ReferenceChar(int page, int byte) {
    // The byte goes to iconv as a text of length one; giving the length keeps byte 0 a character
    // instead of an end of text.
    const std::string b(1, static_cast<char>(byte));
    switch (page) {
        case kKamenicky: {
            // The letters stand in byte order but in UTF-8, so the position is found by walking
            // over the ones before. For byte 82 the loop passes "Č" and "ü", pos becomes 4, and
            // the two bytes there are "é".
            if (byte >= 0x80 && byte <= 0xAB) {
                std::string letters = kKamenickyLetters80toAB;
                std::size_t pos = 0;
                for (int i = 0x80; i < byte; ++i)
                    pos += (static_cast<unsigned char>(letters[pos]) < 0xE0) ? 2 : 3;
                // A fixed length of 2 is right because every letter in that string takes two bytes
                // in UTF-8; a three-byte character added to it would be cut.
                return letters.substr(pos, 2);
            }
            // This has to come before the CP437 fallback, where AD is "¡".
            if (byte == 0xAD) return "§";
            return Iconv("CP437", "UTF-8", b);
        }
        case kLatin2Dos:
            return Iconv("CP852", "UTF-8", b);
        case kWin1250:
            return Iconv("CP1250", "UTF-8", b);
        case kKoi8Cs: {
            // The lower half is ASCII, and a one-byte ASCII text is already its own UTF-8 form.
            if (byte < 0x80) return b;
            auto it = kKoi8Published.find(byte);
            // Gaps in the table, such as A1 or DB, mean that the page has no character there; the
            // tests then expect "?".
            if (it == kKoi8Published.end()) return std::nullopt;
            return it->second;
        }
    }
    // Reached for page numbers that are no source page, such as kPlainAscii.
    return std::nullopt;
}

// Finds the byte by trying all 256 in rising order and returns the first match, or -1 when the
// page lacks the letter. An undefined byte gives nullopt, which equals no string. For "é" in
// Kamenický the answer is 82 hexadecimal. Callers must rule out -1 before they narrow the result
// to a char, where it would pass for byte FF.
int ReferenceByte(int page, const std::string& letter) {
    for (int b = 0; b < 256; ++b)
        if (ReferenceChar(page, b) == letter) return b;
    return -1;
}

// Gives the unaccented ASCII form by glibc's transliteration, "Č" becoming "C". That
// transliteration depends on the LC_CTYPE locale, and in the default "C" locale accented letters
// would come out as "?", so the locale is set first.
std::string PlainLetter(const std::string& letter) {
    std::setlocale(LC_CTYPE, "C.UTF-8");
    auto plain = Iconv("UTF-8", "ASCII//TRANSLIT", letter);
    return plain.value_or("?");
}

// Compares whole UTF-8 strings, and a byte without a character counts as no letter. The conversion
// test uses this to decide which bytes must change between pages, so it may take the value out of
// the optional once this has returned true.
bool IsCzechLetter(const std::optional<std::string>& ch) {
    if (!ch) return false;
    for (const auto& l : CzechLetters())
        if (l == *ch) return true;
    return false;
}

// Bytes that the pages read as box-drawing pieces and symbols.
bool IsSymbolByte(int page, int byte) {
    // Only membership counts in these two lists; entries at the same position do not belong
    // together.
    static const std::vector<int> dos = {0xB3, 0xC4, 0xDA, 0xC0, 0xBF, 0xD9, 0xC3, 0xB4, 0xC2,
                                         0xC1, 0xC5, 0xBA, 0xCD, 0xC9, 0xC8, 0xBB, 0xBC, 0xCC,
                                         0xB9, 0xCB, 0xCA, 0xCE, 0x19, 0xDF, 0xDC};
    // When ConvertCP reads page 2 it takes several of these bytes as box pieces, whatever CP1250
    // itself has there: 80 becomes B3 in Kamenický, for example.
    static const std::vector<int> win = {0x80, 0x81, 0x82, 0x83, 0x84, 0x85, 0x86, 0x88, 0x90,
                                         0x91, 0x92, 0x93, 0x94, 0x95, 0x98, 0xA0, 0xA1, 0xA2,
                                         0xA3, 0xA5, 0xA8, 0xA7, 0xBB, 0x97, 0x87};
    auto in = [byte](const std::vector<int>& v) {
        return std::find(v.begin(), v.end(), byte) != v.end();
    };
    switch (page) {
        case kKamenicky:
            return in(dos) || byte == 0xAD;
        case kLatin2Dos:
            // ConvertCP leaves byte 15 alone while ConvertCharCP turns it into AD for Kamenický,
            // so no single expected value would fit both in the big conversion test.
            return in(dos) || byte == 0x15;
        case kWin1250:
            return in(win);
        // No KOI8-CS byte is set aside, so the conversion test checks all 256 of them.
        default:
            return false;
    }
}

// --- the tables

TEST(CodePageTables, EveryByteOfEveryPageDecodesAsThePublishedTable) {
    for (int page = 0; page < kSourcePageCount; ++page) {
        for (int b = 0; b < 256; ++b) {
            const std::string byte(1, static_cast<char>(b));
            const auto expected = ReferenceChar(page, b);
            SCOPED_TRACE(testing::Message() << "page " << page << " byte " << b);
            // iconv and the page agree on control codes, but the expected value is the byte itself
            // here so that this range does not hang on any table.
            if (b < 0x20) {
                EXPECT_EQ(CodePageToUtf8(page, byte), byte);  // control codes stay control codes
            } else if (page == kKoi8Cs && b >= 0x80 && !expected) {
                EXPECT_EQ(CodePageToUtf8(page, byte), "?");
            } else {
                // The five unassigned bytes of CP1250 end up here with no reference character and
                // must decode as "?".
                EXPECT_EQ(CodePageToUtf8(page, byte), expected.value_or("?"));
            }
        }
    }
}

// The opposite direction to the test above: iconv supplies the character, and the encoder must
// return the byte it came from.
TEST(CodePageTables, EveryCharacterOfCp852AndCp1250EncodesBackAsIconv) {
    for (int page : {kLatin2Dos, kWin1250}) {
        const char* name = page == kLatin2Dos ? "CP852" : "CP1250";
        for (int b = 0; b < 256; ++b) {
            const auto utf8 = Iconv(name, "UTF-8", std::string(1, static_cast<char>(b)));
            if (!utf8) continue;  // CP1250's five unassigned bytes
            SCOPED_TRACE(testing::Message() << name << " byte " << b);
            EXPECT_EQ(Utf8ToCodePage(page, *utf8), std::string(1, static_cast<char>(b)));
            // iconv's own way back is asked too, which shows that the reference maps each of these
            // characters to a single byte and is fit to judge by.
            EXPECT_EQ(Iconv("UTF-8", name, *utf8), Utf8ToCodePage(page, *utf8));
        }
    }
}

TEST(CodePageTables, EveryLetterHasItsPublishedByteInEveryPage) {
    for (const auto& letter : CzechLetters()) {
        for (int page = 0; page < kSourcePageCount; ++page) {
            const int b = ReferenceByte(page, letter);
            // ReferenceByte returns -1 for a missing letter, and the cast below would turn that
            // into a valid-looking FF. The assertion stops the test before that.
            ASSERT_GE(b, 0x80) << letter << " in page " << page;
            EXPECT_EQ(Utf8ToCodePage(page, letter), std::string(1, static_cast<char>(b))) << letter;
        }
        // Plain ASCII is only a target, so it has no reference byte; the transliterated letter
        // takes its place.
        EXPECT_EQ(Utf8ToCodePage(kPlainAscii, letter), PlainLetter(letter)) << letter;
    }
}

TEST(CodePageTables, EveryCharacterOfEveryPageComesBackAsItsByte) {
    for (int page = 0; page < kSourcePageCount; ++page) {
        // Bytes that decode to "?" are skipped below, so a character lost from a table would go
        // unnoticed. Counting the ones that remain closes that gap.
        int defined = 0;
        for (int b = 0x80; b < 0x100; ++b) {
            const std::string byte(1, static_cast<char>(b));
            const std::string utf8 = CodePageToUtf8(page, byte);
            if (utf8 == "?") continue;  // the page has no character there
            ++defined;
            SCOPED_TRACE(testing::Message() << "page " << page << " byte " << b << " " << utf8);
            EXPECT_EQ(Utf8ToCodePage(page, utf8), byte);
            // The neighbours show that encoding a character takes in exactly its own bytes. This
            // matters most for the KOI8-CS "ch", which is three code points long in Unicode.
            EXPECT_EQ(Utf8ToCodePage(page, "x" + utf8 + "y"), "x" + byte + "y");
        }
        // Indexed by page number: full upper halves for Kamenický and CP852, 128 less five
        // unassigned for CP1250, and the 86 entries of kKoi8Published. A further source page needs
        // a count here.
        const int published[] = {128, 128, 123, 86};
        EXPECT_EQ(defined, published[page]) << "page " << page;
    }
}

TEST(CodePageTables, Koi8LetterChIsOneByteOnlyWhenJoined) {
    // The literals are split after the escapes because a hexadecimal escape swallows every hex
    // digit that follows: in "\xE7ata" the first "a" would become part of the number.
    EXPECT_EQ(CodePageToUtf8(kKoi8Cs,
                             "\xE7"
                             "ata a \xC7"
                             "lad"),
              "C\u200DHata a c\u200Dhlad");
    EXPECT_EQ(Utf8ToCodePage(kKoi8Cs, "C\u200Dhata"),
              "\xE7"
              "ata")
        << "the title form is the capital";
    EXPECT_EQ(Utf8ToCodePage(kKoi8Cs, "chata"), "chata") << "a plain ch stays two letters";
    // The joiner is a character that the page has no byte for, so it turns into "?" by itself
    // while the "c" before it survives.
    EXPECT_EQ(Utf8ToCodePage(kKoi8Cs, "c\u200D"), "c?") << "a joiner that joins nothing";
    EXPECT_EQ(Utf8ToCodePage(kWin1250, "c\u200Dh"), "c?h") << "other pages have no such letter";
}

// --- conversion

TEST(ConvertCP, EveryByteOfEverySourcePageInEveryTargetPage) {
    // Byte values in rising order, so that position b of the result is the conversion of byte b.
    std::string all;
    for (int b = 0; b < 256; ++b) all += static_cast<char>(b);
    for (int from = 0; from < kSourcePageCount; ++from) {
        for (int to = 0; to < kTargetPageCount; ++to) {
            const std::string converted = ConvertCP(all, from, to);
            // Conversion is byte for byte. The indexing below relies on that, hence an assertion
            // that ends the test.
            ASSERT_EQ(converted.size(), 256u);
            for (int b = 0; b < 256; ++b) {
                if (IsSymbolByte(from, b)) continue;  // see the symbol table below
                SCOPED_TRACE(testing::Message()
                             << "from " << from << " to " << to << " byte " << b);
                const auto ch = ReferenceChar(from, b);
                // A byte stays as it is unless the pages differ and it is one of the Czech or
                // Slovak letters. Kamenický 80, "Č", becomes C8 in CP1250 and "C" in plain ASCII,
                // while CP1250's B3, "ł", stays B3 in any target.
                int expected = b;
                if (from != to && IsCzechLetter(ch))
                    expected = to == kPlainAscii ? PlainLetter(*ch)[0] : ReferenceByte(to, *ch);
                EXPECT_EQ(static_cast<unsigned char>(converted[b]), expected);
                // ConvertCharCP agrees, and also converts below 80 hexadecimal (letters stay
                // letters).
                EXPECT_EQ(static_cast<unsigned char>(ConvertCharCP(static_cast<char>(b), from, to)),
                          expected);
            }
        }
    }
}

// A long text converts as its bytes one by one, wherever in it the bytes to
// convert (80 hexadecimal and above, and 25) stand among plain ones.
TEST(ConvertCP, LongTextsAsTheirBytes) {
    std::string text;
    // The plain run grows from 0 to 19 bytes and is used before each of the four special bytes, so
    // these fall at many different offsets. The text comes to 760 plain and 80 special bytes.
    for (int gap = 0; gap < 20; ++gap)
        for (const char special : {'\x19', '\x8F', '\xE1', '\xFF'}) {
            text += std::string(static_cast<std::size_t>(gap), 'a');
            text += special;
        }
    for (int from = 0; from < kSourcePageCount; ++from)
        for (int to = 0; to < kTargetPageCount; ++to) {
            // Converting one byte at a time gives the expected text; those single conversions are
            // what the previous test has checked against the reference.
            std::string byBytes;
            for (const char c : text) byBytes += ConvertCP(std::string(1, c), from, to);
            EXPECT_EQ(ConvertCP(text, from, to), byBytes) << "from " << from << " to " << to;
        }
}

// Every byte at every place of texts around the lengths the converter takes
// in blocks (16, 32, 64 bytes), copied and in place, converts as it does alone.
TEST(ConvertCP, EveryByteAtEveryPlaceOfBlockSizedTexts) {
    for (int from = 0; from < kSourcePageCount; ++from)
        for (int to = 0; to < kTargetPageCount; ++to) {
            // The conversion of each byte by itself, worked out once for a pair of pages and then
            // reused for all lengths and starting bytes.
            std::string alone[256];
            for (int b = 0; b < 256; ++b)
                alone[b] = ConvertCP(std::string(1, static_cast<char>(b)), from, to);
            // One below, at and one above 16, 32 and 64, and lengths that leave a remainder after
            // whole blocks: 47 is 32 and 15, 84 is 64, 16 and 4, 100 is 64, 32 and 4.
            for (const std::size_t length : {15, 16, 17, 31, 32, 33, 47, 63, 64, 65, 84, 100})
                for (int first = 0; first < 256; first += 3) {
                    std::string text(length, '\0');
                    std::string expected;
                    for (std::size_t i = 0; i < length; ++i) {
                        // The mask wraps the run round after 255: starting from 252, the first
                        // five places hold 252, 253, 254, 255 and 0.
                        const int b = (first + static_cast<int>(i)) & 0xFF;
                        text[i] = static_cast<char>(b);
                        expected += alone[b];
                    }
                    ASSERT_EQ(ConvertCP(text, from, to), expected)
                        << "from " << from << " to " << to << ", " << length << " bytes from "
                        << first;
                    // Overwrites text, so it must follow the check of the copying form, which
                    // needs the original bytes.
                    ConvertCPVar(text, from, to);
                    ASSERT_EQ(text, expected) << "in place, from " << from << " to " << to;
                }
        }
}

// A text is looked through the plain upper table, wherever the wanted part stands.
TEST(ContainsThrough, FindsThePlainUpperFormAnywhereInTheText) {
    // One entry for each Kamenický byte, giving its unaccented capital: byte A8, "š", is looked up
    // as "S".
    const std::array<char, 256> plain = PlainUpperTable(kKamenicky);
    // The wanted part is written in plain capitals already, since only the text is meant to be
    // read through the table. An empty wanted part is found in any text, even an empty one, and
    // one longer than the text is not found.
    const struct {
        const char* text;
        const char* wanted;
        bool found;
    } cases[] = {{"šroub M8", "SROUB", true},
                 {"velký šroub", "SROUB", true},
                 {"šroub", "SROUBY", false},
                 {"matice", "SROUB", false},
                 {"", "", true},
                 {"žluťoučký", "", true},
                 {"Příliš žluťoučký kůň", "KUN", true}};
    for (const auto& c : cases) {
        const std::string text = Utf8ToCodePage(kKamenicky, c.text);
        EXPECT_EQ(ContainsThrough(plain, text, c.wanted), c.found) << c.text << " / " << c.wanted;
    }
}

// One symbol with its byte in each page, named by page number; -1 means that the page has none.
// Page 2 needs two fields because reading and writing differ: 80 from page 2 becomes B3 in page 0,
// yet B3 going to page 2 stays B3.
struct SymbolRow {
    const char* name;
    int page0, page1, page2Read, page2Write, page4;
};

TEST(ConvertCP, BoxDrawingPiecesAndSymbols) {
    const SymbolRow rows[] = {
        {"vertical", 0xB3, 0xB3, 0x80, -1, 0xB3},      {"horizontal", 0xC4, 0xC4, 0x81, -1, 0xC4},
        {"tee right", 0xB4, 0xB4, -1, -1, 0xB4},       {"cross", 0xC5, 0xC5, 0x91, -1, 0xC5},
        {"double corner", 0xBB, 0xBB, 0x98, -1, 0xBB}, {"double cross", 0xCE, 0xCE, 0xA8, -1, 0xCE},
        {"paragraph", 0xAD, 0x15, 0xA7, 0xA7, 0x15},   {"control 25", 0x19, 0x19, 0xBB, 0xBB, -1},
        {"upper half", 0xDF, 0xDF, 0x97, 0x97, -1},    {"lower half", 0xDC, 0xDC, 0x87, 0x87, -1},
    };
    // The result is made unsigned because a plain char may be signed, and B3 would then be
    // negative and differ from the int in the row.
    auto conv = [](int byte, int from, int to) {
        return static_cast<unsigned char>(ConvertCharCP(static_cast<char>(byte), from, to));
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.name);
        EXPECT_EQ(conv(r.page0, 0, 1), r.page1);
        // Where the target has no byte for the symbol, the source byte must come through
        // unchanged, not as "?".
        EXPECT_EQ(conv(r.page0, 0, 2), r.page2Write < 0 ? r.page0 : r.page2Write);
        EXPECT_EQ(conv(r.page0, 0, 3), r.page0);  // KOI8-CS has none
        EXPECT_EQ(conv(r.page0, 0, 4), r.page4 < 0 ? r.page0 : r.page4);
        // The tee has no byte to read from in page 2, so there is nothing to convert back.
        if (r.page2Read >= 0) {
            EXPECT_EQ(conv(r.page2Read, 2, 0), r.page0);
        }
    }
    // CP852 holds "§" as byte 15 hexadecimal, which ConvertCP does not look at.
    EXPECT_EQ(ConvertCP("\x15", 1, 0), "\x15");
    EXPECT_EQ(static_cast<unsigned char>(ConvertCharCP('\x15', 1, 0)), 0xAD);
}

TEST(ConvertCP, EdgeCases) {
    const std::string cestina = Utf8ToCodePage(kKamenicky, "Čeština");
    EXPECT_EQ(ConvertCP(cestina, 0, 4), "Cestina");
    // The same page on both sides changes nothing, and neither does a page number outside the
    // known range, as the cases with 5 and -1 show.
    EXPECT_EQ(ConvertCP(cestina, 0, 0), cestina);
    EXPECT_EQ(ConvertCP("\xB3", 0, 2), "\xB3");
    EXPECT_EQ(ConvertCP("\x80", 2, 0), "\xB3");
    EXPECT_EQ(ConvertCP(cestina, 0, 5), cestina);
    EXPECT_EQ(ConvertCP(cestina, 4, 0), cestina);  // page 4 is never a source
    EXPECT_EQ(ConvertCP(cestina, -1, 2), cestina);
    // The length is given because the text holds a zero byte; a bare literal would end there. The
    // conversion must go on past it and still turn AD into A7.
    EXPECT_EQ(ConvertCP(std::string("a\0\xAD", 3), 0, 2), std::string("a\0\xA7", 3));
    std::string var = cestina;
    ConvertCPVar(var, 0, 2);
    EXPECT_EQ(var, Utf8ToCodePage(kWin1250, "Čeština"));
}

TEST(ConvertCP, CzechTextRoundTripsBetweenEveryPairOfPages) {
    // Just ASCII and letters that all four source pages have, without which the way there and back
    // would lose something.
    const std::string text =
        "Příliš žluťoučký kůň úpěl ďábelské ódy; ĽÚBOSŤ, Ŕ, ĺ, ä, ô, Ö, Ü. 123";
    for (int from = 0; from < kSourcePageCount; ++from) {
        const std::string source = Utf8ToCodePage(from, text);
        for (int to = 0; to < kSourcePageCount; ++to) {
            SCOPED_TRACE(testing::Message() << from << " -> " << to);
            const std::string there = ConvertCP(source, from, to);
            EXPECT_EQ(CodePageToUtf8(to, there), text);
            EXPECT_EQ(ConvertCP(there, to, from), source);
        }
    }
    // Input is in Kamenický by default, so the result is decoded as page 0.
    EXPECT_EQ(CodePageToUtf8(0, Koi8ToInput(Utf8ToCodePage(3, text))), text);
}

TEST(ConvertCP, ScreenAndInputFollowTheGlobalSettings) {
    // These defaults are what the rest of the test builds on: files and input in Kamenický, the
    // screen in CP1250. A test that changed one and left it so would make this one fail.
    EXPECT_EQ(FileCodePage, 0);
    EXPECT_EQ(ScreenCodePage, 2);
    EXPECT_EQ(InputCodePage, 0);
    const std::string kam = Utf8ToCodePage(kKamenicky, "Účet");
    const std::string win = Utf8ToCodePage(kWin1250, "Účet");
    EXPECT_EQ(FileToScreen(kam), win);
    EXPECT_EQ(InputToScreen(kam), win);
    EXPECT_EQ(ScreenToInput(win), kam);
    EXPECT_EQ(ScreenToFile(win), kam);
    EXPECT_EQ(KamenickyToScreen(kam), win);
    EXPECT_EQ(Win1250ToScreen(win), win);
    EXPECT_EQ(PageToScreen(kLatin2Dos, Utf8ToCodePage(kLatin2Dos, "Účet")), win);
    EXPECT_EQ(FileToInput(kam), kam);
    EXPECT_EQ(InputToKoi8(kam), Utf8ToCodePage(kKoi8Cs, "Účet"));
    // The setting is global and other tests run in the same process. The check in between is an
    // EXPECT, which does not return on failure, so the restoring line is still reached.
    const auto saved = ScreenCodePage;
    ScreenCodePage = kLatin2Dos;  // as the report run does for a text file
    EXPECT_EQ(FileToScreen(kam), Utf8ToCodePage(kLatin2Dos, "Účet"));
    ScreenCodePage = saved;
}

// --- Unicode at the widget edge

TEST(Utf8, UnmappableAndMalformedInputBecomesQuestionMarks) {
    EXPECT_EQ(Utf8ToCodePage(kKamenicky, "a€b"), "a?b");
    EXPECT_EQ(Utf8ToCodePage(kWin1250, "│"), "?");
    EXPECT_EQ(Utf8ToCodePage(kWin1250, "漢"), "?");
    EXPECT_EQ(Utf8ToCodePage(kWin1250, "😀"), "?");
    EXPECT_EQ(Utf8ToCodePage(kWin1250, "x\xC3"), "x?");          // cut short
    // Only the lead byte is refused: reading resumes at the very next byte, so the "x" is kept.
    EXPECT_EQ(Utf8ToCodePage(kWin1250, "\xC3x"), "?x");          // bad continuation
    EXPECT_EQ(Utf8ToCodePage(kWin1250, "\xC0\x80"), "??");       // overlong
    EXPECT_EQ(Utf8ToCodePage(kWin1250, "\xED\xA0\x80"), "???");  // surrogate
    EXPECT_EQ(Utf8ToCodePage(kWin1250, "\xFF"), "?");
    EXPECT_EQ(Utf8ToCodePage(7, "aá"), "a?");
    // The plain page keeps bytes for a few symbols beside ASCII, here B3 and 15.
    EXPECT_EQ(Utf8ToCodePage(kPlainAscii, "Žluťoučký │ §"), "Zlutoucky \xB3 \x15");
    EXPECT_EQ(CodePageToUtf8(kWin1250, "\x81"), "?");
    EXPECT_EQ(CodePageToUtf8(kPlainAscii, "\xB3"), "│");
    EXPECT_EQ(CodePageToUtf8(kKamenicky, std::string("\0", 1)), std::string("\0", 1));
}

// The characters of the basic plane in one text, each between two letters,
// against the tables' own search: the byte the page has for it, else "?".
// Pages 4 and 7 read their bytes as Kamenický.
TEST(Utf8, EveryCharacterOfTheBasicPlaneAsTheTablesGiveIt) {
    // A separate UTF-8 encoder, so that the expected text does not come from the code under test.
    // U+010D, "č", gives C0 | 4 = C4 and 80 | 0D = 8D. Three bytes are enough because the loop
    // stops at U+FFFF.
    auto encode = [](char32_t u) {
        std::string out;
        if (u < 0x80) {
            out += static_cast<char>(u);
        } else if (u < 0x800) {
            out += static_cast<char>(0xC0 | (u >> 6));
            out += static_cast<char>(0x80 | (u & 0x3F));
        } else {
            out += static_cast<char>(0xE0 | (u >> 12));
            out += static_cast<char>(0x80 | ((u >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (u & 0x3F));
        }
        return out;
    };
    // -1 and 7 are no pages at all; they are here to hold the text functions and the table search
    // to the same answer for unknown numbers.
    for (int page : {-1, 0, 1, 2, 3, 4, 7}) {
        SCOPED_TRACE(testing::Message() << "page " << page);
        std::string utf8, expected;
        for (char32_t u = 0x80; u <= 0xFFFF; ++u) {
            // Surrogates are not characters and have no valid UTF-8 form; the malformed-input test
            // covers them.
            if (u >= 0xD800 && u <= 0xDFFF) continue;
            const int b = code_page_tables::UnicodeToByte(page, u);
            // The "x" before each character keeps it apart from its neighbours and shows a
            // misplaced byte at once. It also leaves U+200D with no "c" and "h" to join.
            utf8 += "x" + encode(u);
            expected += "x";
            expected += b < 0 ? '?' : static_cast<char>(b);
        }
        EXPECT_EQ(Utf8ToCodePage(page, utf8 + "y"), expected + "y");

        std::string bytes, shown;
        for (int b = 0; b < 256; ++b) {
            bytes += static_cast<char>(b);
            // ByteToUnicode gives 0 for a byte without a character, which must show as "?", except
            // for byte 0, where 0 is the answer. C7 and E7 of KOI8-CS are spelled out because
            // their letter is three code points and a char32_t holds one.
            const char32_t u = code_page_tables::ByteToUnicode(page, static_cast<unsigned char>(b));
            shown += (page == kKoi8Cs && (b == 0xC7 || b == 0xE7))
                         ? (b == 0xC7 ? "c\u200Dh" : "C\u200DH")
                         : encode(u == 0 && b != 0 ? U'?' : u);
        }
        EXPECT_EQ(CodePageToUtf8(page, bytes), shown);
    }
}

// --- upper-casing

TEST(UpCaseCz, EveryAccentedLetterInEveryPage) {
    const std::pair<const char*, const char*> pairs[] = {
        {"á", "Á"}, {"ä", "Ä"}, {"č", "Č"}, {"ď", "Ď"}, {"ě", "Ě"}, {"é", "É"},
        {"í", "Í"}, {"ĺ", "Ĺ"}, {"ľ", "Ľ"}, {"ň", "Ň"}, {"ö", "Ö"}, {"ó", "Ó"},
        {"ô", "Ô"}, {"ŕ", "Ŕ"}, {"ř", "Ř"}, {"š", "Š"}, {"ť", "Ť"}, {"ü", "Ü"},
        {"ů", "Ů"}, {"ú", "Ú"}, {"ý", "Ý"}, {"ž", "Ž"}};
    for (int page = 0; page < kSourcePageCount; ++page) {
        for (const auto& [lower, upper] : pairs) {
            // Each letter is a single byte in these pages, so the first byte is the whole letter.
            const char l = Utf8ToCodePage(page, lower)[0];
            const char u = Utf8ToCodePage(page, upper)[0];
            EXPECT_EQ(UpCaseCz(l, page), u) << lower << " in page " << page;
            EXPECT_EQ(UpCaseCz(u, page), u) << upper << " in page " << page;
        }
        for (int b = 0; b < 128; ++b) {
            const char c = static_cast<char>(b);
            // ASCII capitals stand 32 below the small letters: "q", 113, becomes 81, "Q". Digits,
            // signs and control codes must stay.
            EXPECT_EQ(UpCaseCz(c, page), (b >= 'a' && b <= 'z') ? static_cast<char>(b - 32) : c);
        }
    }
    // Other high bytes stay: CP1250's Polish "ł" and the Kamenický box pieces.
    EXPECT_EQ(UpCaseCz('\xB3', kWin1250), '\xB3');
    EXPECT_EQ(UpCaseCz('\xB3', kKamenicky), '\xB3');
    // Unknown pages use the plain rule only.
    EXPECT_EQ(UpCaseCz('\xA0', 9), '\xA0');
    // Collation treats an unknown page as Kamenický, but upper-casing does not: A0 is "á" in
    // Kamenický and still stays as it is in the check above.
    EXPECT_EQ(UpCaseCz('q', 9), 'Q');
}

TEST(UpCaseCz, WholeText) {
    std::string text = Utf8ToCodePage(kKamenicky, "příliš žluťoučký kůň");
    UpperCaseCz(text, kKamenicky);
    EXPECT_EQ(text, Utf8ToCodePage(kKamenicky, "PŘÍLIŠ ŽLUŤOUČKÝ KŮŇ"));
    std::string heap = Utf8ToCodePage(kWin1250, "ďábel ó");
    UpperCaseCzAnsi(heap, kWin1250);
    EXPECT_EQ(heap, Utf8ToCodePage(kWin1250, "ĎÁBEL Ó"));
}

// --- collation

int Cmp(const char* a, const char* b, int page = kKamenicky) {
    // Both texts are written in UTF-8 and encoded to the page first, so one list of cases serves
    // all pages.
    return CompareCz(Utf8ToCodePage(page, a), Utf8ToCodePage(page, b), page);
}

TEST(CompareCz, Cases) {
    struct Case {
        // expected is the result for a against b; the loop also asks for its negative with the two
        // exchanged.
        const char* a;
        const char* b;
        int expected;
    };
    // Texts are weighed unit by unit, "ch" being one unit between "H" and "I", and the first
    // unequal unit decides: "Ab" precedes "aA" because "A" precedes "a". So "Mach" follows "Maci"
    // although they part at the last byte, since the deciding unit starts a byte earlier. In
    // "1234567ch" that "c" is the eighth byte and the difference the ninth. A shorter text reads
    // on as spaces, which makes "AB" equal "AB  " and puts the empty text after byte 1F.
    const Case cases[] = {
        {"Chata", "Hrad", 1},
        {"AB", "AB  ", 0},
        {"AB", "ABA", -1},
        {"Ab", "aA", -1},
        {"chata", "hrad", 1},
        {"chata", "ihned", -1},
        {"H", "CH", -1},
        {"h", "CH", -1},
        {"CH", "Ch", -1},
        {"Ch", "ch", -1},
        {"ch", "cH", 0},
        {"CH", "I", -1},
        {"C", "Č", -1},
        {"cz", "č", -1},
        {"c", "ch", -1},
        {"A", "a", -1},
        {"a", "á", -1},
        {"á", "ä", -1},
        {"ä", "Á", -1},
        {"Á", "Ä", -1},
        {"Ä", "B", -1},
        {"r", "ř", -1},
        {"ř", "Ŕ", -1},
        {"Ř", "S", -1},
        {"Ž", "[", 1},
        {"z", "ž", -1},
        {"1", "A", -1},
        {" ", "!", -1},
        {"[", "_", 0},
        {"@", "[", 0},
        {"A", "[", 1},
        {"", "", 0},
        {"", " ", 0},
        {"", "\x1F", 1},
        {"Novák", "Nováková", -1},
        // A "ch" across the byte where the texts part.
        {"Mach", "Maci", 1},
        {"Novac", "Novach", -1},
        {"Cch", "Cci", 1},
        {"Macha", "MacHa", 0},
        // Texts that part beyond their first eight bytes, and within them.
        {"Čermák Jindřich, Chrudim", "Čermák Jindřich, Chotěboř", 1},
        {"Stavebniny Novák a syn", "Stavebniny Novák a synové", -1},
        {"Abcdxfghijkl", "Abcdefghijkl", 1},
        {"Velkoobchod Mach", "Velkoobchod Maci", 1},
        {"1234567ch", "1234567ci", 1},
        {"1234567c", "1234567ch", -1},
        {"Obchodní dům Praha", "Obchodní dům Praha  ", 0},
    };
    for (int page = 0; page < kSourcePageCount; ++page) {
        for (const auto& c : cases) {
            if (page == kKoi8Cs && std::string_view(c.a).empty()) continue;
            EXPECT_EQ(Cmp(c.a, c.b, page), c.expected)
                << '"' << c.a << "\" vs \"" << c.b << "\" page " << page;
            EXPECT_EQ(Cmp(c.b, c.a, page), -c.expected)
                << '"' << c.b << "\" vs \"" << c.a << "\" page " << page;
        }
    }
    // An unknown page collates as Kamenický.
    EXPECT_EQ(CompareCz(Utf8ToCodePage(0, "č"), Utf8ToCodePage(0, "d"), 42), -1);
    // A high byte without identity weighs as "[".
    EXPECT_EQ(CompareCz("\xF0", "[", kKamenicky), 0);
}

TEST(SortKeyCz, OrdersAsCompareCz) {
    const std::vector<std::string> words = {
        "Abeceda", "aA", "Ab",   "ábel", "Čáp",   "cibule", "Hrad",    "hrad", "Chata", "chata",
        "ihned",   "Ř",  "řeka", "Žába", "zebra", "12",     "Chalupa", "Cha",  "ch",    "c"};
    for (int page = 0; page < kSourcePageCount; ++page) {
        for (const auto& a : words) {
            for (const auto& b : words) {
                const std::string ka = SortKeyCz(Utf8ToCodePage(page, a), page);
                const std::string kb = SortKeyCz(Utf8ToCodePage(page, b), page);
                // std::string compares chars as unsigned, so weights of 80 hexadecimal and above
                // sort after the lower ones. No word here ends in a space, so the keys can be
                // compared without being filled up as ByWeights does.
                const int byKey = ka < kb ? -1 : (ka == kb ? 0 : 1);
                EXPECT_EQ(byKey, Cmp(a.c_str(), b.c_str(), page)) << a << " vs " << b;
            }
        }
    }
    EXPECT_EQ(SortKeyCz("Cha", kKamenicky), std::string("\x5E\x42", 2));  // "Ch" weighs 94, "a" 66
    // A key stops at 255 units. Texts that differ only beyond that cannot be told apart by their
    // keys.
    EXPECT_EQ(SortKeyCz(std::string(300, 'x'), kKamenicky).size(), 255u);
}

// The order of two texts' unit weights (SortKeyCz), the shorter read on as
// spaces.
int ByWeights(std::string ka, std::string kb) {
    // The keys come in by value because both are brought to the longer length. The fill is byte 20
    // hexadecimal, standing for the weight of a space, so a text and the same text with spaces
    // after it come out equal.
    const std::size_t size = std::max(ka.size(), kb.size());
    ka.resize(size, ' ');
    kb.resize(size, ' ');
    return ka < kb ? -1 : (ka == kb ? 0 : 1);
}

// Every pair of bytes, alone and after beginnings that a "c" ends or that
// are longer than eight bytes, in every page, against the order of the
// units' weights.
TEST(CompareCz, EveryPairOfBytesAsTheWeightsOfTheirUnits) {
    // These go in as the source's UTF-8 bytes, not encoded to the page, so "ý" counts as two high
    // bytes and "Dlouhý c" is nine bytes long.
    const std::string beginnings[] = {"", "c", "C", "ch", "Dlouhý c", "Dlouhý text "};
    // With "h" at the end, the varied byte can itself be the "c" of a "ch", not only the "h" after
    // a beginning.
    const std::string endings[] = {"", "h"};
    for (int page : {0, 1, 2, 3, 7}) {
        for (const std::string& start : beginnings) {
            // every byte pair after the shorter beginnings, a choice of them after the others
            std::string bytes;
            // A beginning of at most one byte gets all 256 values, hence 512 texts and 262,144
            // pairs. The others get 56 values, the multiples of five and the four letters of "ch",
            // hence 112 texts and 12,544 pairs.
            for (int b = 0; b < 256; ++b)
                if (start.size() <= 1 || b % 5 == 0 || b == 'c' || b == 'C' || b == 'h' || b == 'H')
                    bytes += static_cast<char>(b);
            std::vector<std::string> texts;
            for (char x : bytes)
                for (const std::string& end : endings) texts.push_back(start + x + end);
            // Keys are made once for each text, since the loops below use each one many times.
            std::vector<std::string> keys;
            for (const std::string& t : texts) keys.push_back(SortKeyCz(t, page));
            // All ordered pairs, so both directions are checked, and each text against itself.
            for (std::size_t i = 0; i < texts.size(); ++i)
                for (std::size_t j = 0; j < texts.size(); ++j)
                    if (CompareCz(texts[i], texts[j], page) != ByWeights(keys[i], keys[j]))
                        ADD_FAILURE()
                            << "page " << page << ": '" << texts[i] << "' vs '" << texts[j] << "'";
        }
    }
}

// Texts of up to 200 bytes, mostly the letters of "ch" and spaces among
// bytes of every value, against the same texts changed at one place: they
// part anywhere in and across the blocks read at once, often at a "c" or an
// "h" or right after a "c", or one ends where the other goes on.
TEST(CompareCz, ChangedLongTextsAsTheWeightsOfTheirUnits) {
    // The fixed seed gives the same texts in every run, so a failure can be repeated.
    std::mt19937 random(1250);
    auto anyByte = [&random] {
        const std::string_view common = "cChH aA";
        // About a third of the bytes may have any value; the rest come from the seven common ones,
        // which makes "ch" in its various cases frequent.
        return random() % 3 == 0 ? static_cast<char>(random() % 256)
                                 : common[random() % common.size()];
    };
    for (int round = 0; round < 4000; ++round) {
        // At most 199 bytes, and the changes below add no more than two, so the keys, which stop
        // at 255 units, still cover the whole text.
        std::string a(random() % 200, ' ');
        for (char& c : a) c = anyByte();
        std::string b = a;
        // The end counts as a place too. Adding one also keeps the divisor from being zero when
        // the text is empty.
        const std::size_t at = random() % (a.size() + 1);
        switch (round % 4) {
            case 0:  // one byte changed, or a byte added at the end
                if (at < b.size())
                    b[at] = anyByte();
                else
                    b += anyByte();
                break;
            case 1:  // one byte put in
                // Everything after the place moves on by one byte, so the texts may differ in many
                // places from there.
                b.insert(b.begin() + static_cast<std::ptrdiff_t>(at), anyByte());
                break;
            case 2:  // cut short
                // When the place is the end, nothing is cut and the two texts must compare equal.
                b.resize(at);
                break;
            case 3:  // spaces added
                // Zero to two spaces, which must leave the texts equal because the shorter one
                // reads on as spaces.
                b.append(random() % 3, ' ');
                break;
        }
        for (int page : {0, 1, 2, 3, 7}) {
            const int expected = ByWeights(SortKeyCz(a, page), SortKeyCz(b, page));
            // An assertion, so the first wrong pair ends the test and its two texts are printed.
            ASSERT_EQ(CompareCz(a, b, page), expected)
                << "page " << page << ": '" << a << "' vs '" << b << "'";
            ASSERT_EQ(CompareCz(b, a, page), -expected)
                << "page " << page << ": '" << b << "' vs '" << a << "'";
        }
    }
}

// --- top-row digits

TEST(CzKeyToDigit, TopRowOfTheCzechKeyboard) {
    // Keys are given by the character they type. The small and the capital letter lead to the same
    // digit, so the digit does not depend on the case.
    const std::pair<const char*, char> keys[] = {
        {"+", '1'}, {"ě", '2'}, {"Ě", '2'}, {"š", '3'}, {"Š", '3'}, {"č", '4'}, {"Č", '4'},
        {"ř", '5'}, {"Ř", '5'}, {"ž", '6'}, {"Ž", '6'}, {"ý", '7'}, {"Ý", '7'}, {"á", '8'},
        {"Á", '8'}, {"í", '9'}, {"Í", '9'}, {"é", '0'}, {"É", '0'}};
    for (const auto& [key, digit] : keys) {
        // The two functions expect different pages: "š" is A8 in Kamenický for the first and 9A in
        // CP1250 for the second.
        EXPECT_EQ(CzKeyToDigit(Utf8ToCodePage(kKamenicky, key)[0]), digit) << key;
        EXPECT_EQ(ScreenKeyToDigit(Utf8ToCodePage(kWin1250, key)[0]), digit) << key;
    }
    // Other keys come back unchanged, each in its own page.
    for (const char* key : {"a", "5", "ů", "ň", "-"}) {
        const char kam = Utf8ToCodePage(kKamenicky, key)[0];
        const char win = Utf8ToCodePage(kWin1250, key)[0];
        EXPECT_EQ(CzKeyToDigit(kam), kam) << key;
        EXPECT_EQ(ScreenKeyToDigit(win), win) << key;
    }
}

}  // namespace
}  // namespace kavlen
