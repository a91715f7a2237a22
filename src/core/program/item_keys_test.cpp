/*
 * Checks the item key, mask, warehouse and heading functions, mostly with tables of cases that
 * pair an input with its exact expected text. The tests steer the code by assigning the globals it
 * reads: WorkingPeriod, SiteCode, ItemKeyConfig, CurrentWarehouse and SinglePlantMode. They count
 * on default settings at their start, so the order of the assignments within a test matters: a
 * value set for one check still holds for the next ones unless it is reset.
 */
#include "base/numbers/stock_card_record.h"
#include "base/text/code_page_literal.h"
#include "core/program/core_test_fixture.h"

namespace kavlen {
namespace {

using ItemKeysTest = testing::CoreTest;

// Builds the string byte by byte, since a plain literal turned into a string would end at its
// first zero byte.
std::string Bytes(std::initializer_list<unsigned> values) {
    std::string s;
    for (unsigned v : values) s.push_back(static_cast<char>(v));
    return s;
}

TEST_F(ItemKeysTest, TypeTablesAnswerForEachType) {
    struct Case {
        int type;
        std::string name;
        char pad, letter;
        std::string empty;
    };
    // Types 0 and 5 lie just outside the valid range and show the answers for an unknown type. The
    // packed zeros of type 1 end in 0x0F, because 15 digits leave the last half-byte over.
    std::vector<Case> cases = {
        {1, "numerický"_win, '0', 'P', Bytes({0, 0, 0, 0, 0, 0, 0, 0x0F})},
        {2, "alfanumerický"_win, ' ', 'S', Spaces(10)},
        {3, "radix", ' ', 'A', std::string(10, '\0')},
        {4, "numerický N"_win, ' ', 'S', Spaces(10)},
        {0, "", ' ', 'S', ""},
        {5, "", ' ', 'S', ""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ItemKeyTypeName(c.type), c.name) << c.type;
        EXPECT_EQ(ItemKeyPadChar(c.type), c.pad) << c.type;
        EXPECT_EQ(ItemKeyTypeLetter(c.type), c.letter) << c.type;
        EXPECT_EQ(EmptyItemKey(c.type), c.empty) << c.type;
    }
    // The radix filler was a blank in the table above; this site code turns it into a zero.
    SiteCode = "220";
    EXPECT_EQ(ItemKeyPadChar(3), '0');
    WorkingPeriod.ItemKeyType = 2;
    EXPECT_EQ(ItemKeyTypeLetter(), 'S');
    EXPECT_EQ(EmptyItemKey(), Spaces(10));
}

TEST_F(ItemKeysTest, KeysOfAllFourTypesThereAndBack) {
    struct Case {
        int type;
        std::string text;    // as typed
        std::string stored;  // the record's form
        std::string shown;   // the display form
    };
    // The cases cover short keys that are filled and a 12-character one that type 2 cuts to 10.
    // The radix rows take their expected bytes from PackRadix40 itself, so they check the padding
    // and the way back, not the packing.
    std::vector<Case> cases = {
        {1, "123", Bytes({0x12, 0x30, 0, 0, 0, 0, 0, 0x0F}), "123000000000000"},
        {1, "987654321012345", Bytes({0x98, 0x76, 0x54, 0x32, 0x10, 0x12, 0x34, 0x5F}),
         "987654321012345"},
        {2, "ABC", "ABC       ", "ABC            "},
        {2, "ABCDEFGHIJKL", "ABCDEFGHIJ", "ABCDEFGHIJ     "},
        {4, "12", "12        ", "12             "},
        {3, "AB", PackRadix40("AB             "), "AB             "},
        {3, "X-1.5/Z", PackRadix40("X-1.5/Z        "), "X-1.5/Z        "},
    };
    for (const Case& c : cases) {
        std::string stored = TextToItemKey(c.text, c.type);
        EXPECT_EQ(stored, c.stored) << c.type << " " << c.text;
        EXPECT_EQ(ItemKeyToText(stored, c.type), c.shown) << c.type << " " << c.text;
        // The forms without a type must agree with the explicit ones once the working period has
        // the same type.
        WorkingPeriod.ItemKeyType = c.type;
        EXPECT_EQ(ItemKeyFromText(c.text), c.stored);
        EXPECT_EQ(ItemKeyText(stored), c.shown);
    }
    EXPECT_EQ(TextToItemKey("ABC", 9), "");
}

TEST_F(ItemKeysTest, PackedLengthsAreTakenAsAlreadyPacked) {
    std::string eight = "12345678";
    // Real packing would turn these digits into bytes starting with 0x12; the length of 8 lets
    // them through unchanged.
    EXPECT_EQ(TextToItemKey(eight, 1), eight);
    std::string ten = "ABCDEFGHIJ";
    EXPECT_EQ(TextToItemKey(ten, 3), ten);
    // A stored key of another length is shown as it is.
    EXPECT_EQ(ItemKeyToText("1234", 1), "1234");
    EXPECT_EQ(ItemKeyToText("ABC", 3), "ABC");
    EXPECT_EQ(ItemKeyToText("whatever", 7), "whatever");
}

TEST_F(ItemKeysTest, NormalizeAndNumberKeys) {
    struct Case {
        int type;
        std::string text, normal;
    };
    // Type 4 also shortens: 11 digits come back as 10. Type 0 is unknown and leaves the text
    // alone.
    for (const Case& c : {Case{1, "12", "120000000000000"}, Case{2, "ab", "ab        "},
                          Case{4, "12345678901", "1234567890"}, Case{3, "ab-1", "AB-1           "},
                          Case{0, "as is", "as is"}}) {
        WorkingPeriod.ItemKeyType = c.type;
        EXPECT_EQ(NormalizeItemKey(c.text), c.normal) << c.type;
    }
    SiteCode = "220";
    WorkingPeriod.ItemKeyType = 3;
    EXPECT_EQ(NormalizeItemKey("ab"), "AB0000000000000");

    WorkingPeriod.ItemKeyType = 2;
    // The number is first completed to 15 characters, and the text key then keeps the first 10.
    EXPECT_EQ(ItemKeyOfNumber3(7), "0070000000");
    WorkingPeriod.ItemKeyType = 1;
    EXPECT_EQ(ItemKeyOfNumber3(42), TextToItemKey("042000000000000", 1));
}

TEST_F(ItemKeysTest, KeyTypeByStartMonths) {
    // Type 4 has no start month of its own, so it can only come from the default or the override.
    ItemKeyConfig.defaultKeyType = 4;
    ItemKeyConfig.keyTypeStart[1] = "200501";  // type 2 from January 2005 on
    EXPECT_EQ(ItemKeyTypeForPeriod(2004, 12), 4);
    EXPECT_EQ(ItemKeyTypeForPeriod(5, 1), 4) << "the start month itself keeps the earlier type";
    EXPECT_EQ(ItemKeyTypeForPeriod(2005, 2), 2);
    // The two-digit year 7 is expanded to 2007 before the comparison.
    EXPECT_EQ(ItemKeyTypeForPeriod(7, 6), 2);

    ItemKeyConfig.keyTypeStart[2] = "2006";  // type 3 from January 2006: later, so it wins
    EXPECT_EQ(ItemKeyTypeForPeriod(2006, 1), 2);
    // On 1 February 2006 both start months have passed, and the later one decides.
    EXPECT_EQ(ItemKeyTypeForPeriod(2006, 2), 3);

    ItemKeyConfig.keyTypeStart[0] = "200501";  // equal start months: the lower type wins
    EXPECT_EQ(ItemKeyTypeForPeriod(2005, 6), 1);

    // Clears the start months set above, which would otherwise outrank the override in 2010.
    ItemKeyConfig = {};
    ItemKeyConfig.overrideKeyType = 3;
    ItemKeyConfig.keyTypeStart[0] = "20x5";  // not a month: ignored
    EXPECT_EQ(ItemKeyTypeForPeriod(2010, 1), 3);
}

TEST_F(ItemKeysTest, SearchPrefixOnlyAtItsSite) {
    std::string text = "*123";
    StripSearchPrefix(text);
    EXPECT_EQ(text, "*123");
    SiteCode = "321";
    StripSearchPrefix(text);
    EXPECT_EQ(text, "123");
    // An empty text must also pass at the site that strips, with nothing to remove.
    text.clear();
    StripSearchPrefix(text);
    EXPECT_EQ(text, "");
}

TEST_F(ItemKeysTest, IncrementItemCode) {
    // The two nines turn to zeros and the carry raises the 1, which gives exactly the reference.
    std::string text = "0199";
    EXPECT_TRUE(IncrementItemCode(text, 15, "0200"));
    EXPECT_EQ(text, "0200");
    text = "999";
    // All nines wrap to zeros of the same length, with no extra digit in front.
    EXPECT_TRUE(IncrementItemCode(text, 15, "000"));
    EXPECT_EQ(text, "000");
    text = "12A";
    EXPECT_TRUE(IncrementItemCode(text, 15, "12B  "));  // compared padded to the reference
    EXPECT_EQ(text, "12B");
    // No match with the typed text: one more place while the mask has room.
    text = "0199";
    EXPECT_TRUE(IncrementItemCode(text, 15, "5"));
    EXPECT_EQ(text, "01990");
    // 15 characters already fill the 15 places of the default mask, so nothing can be appended and
    // the text keeps its old value.
    text = "123456789012345";
    EXPECT_FALSE(IncrementItemCode(text, 15, "5"));
    EXPECT_EQ(text, "123456789012345");
}

TEST_F(ItemKeysTest, MasksFormatCodes) {
    WorkingPeriod.ItemKeyType = 2;
    // The key's display form is filled with blanks to 15, so the unused places stay blank while
    // the mask's own signs still appear.
    EXPECT_EQ(FormatItemCode(TextToItemKey("12345", 2)), "12-345.     .     ");
    WorkingPeriod.ItemKeyType = 1;
    EXPECT_EQ(FormatItemCode(TextToItemKey("123456789012345", 1)), "12-345.67890.12345");
    EXPECT_EQ(CountMaskPlaces(), 15);
    EXPECT_EQ(FormatJkpovCode("123456789012", 15), "123-456-789-012");
    // Seven characters of mask hold six places, so the four digits leave two blanks.
    EXPECT_EQ(FormatJkpovCode("1234", 7), "123-4  ");
    ItemKeyConfig.itemCodeMask = "$$$$$$$$$$$$$$$$$$$$$$$";  // longer than 20
    EXPECT_EQ(FormatItemCode(TextToItemKey("123", 1)).size(), 20u);
}

TEST_F(ItemKeysTest, WarehouseNumbers) {
    CurrentWarehouse = "01/005";
    EXPECT_EQ(CurrentWarehouseNumber(), 1005);
    CurrentWarehouse = "99/999";
    EXPECT_EQ(CurrentWarehouseNumber(), 99999);
    EXPECT_EQ(WarehouseNumberText(1005), "01/005");
    EXPECT_EQ(WarehouseNumberText(0), "00/000");
    EXPECT_EQ(WarehouseDisplayText(1005), "01/005");
    // The sign of a warehouse number does not show.
    EXPECT_EQ(WarehouseDisplayText(-1005), "01/005");
    SinglePlantMode = true;
    EXPECT_EQ(WarehouseDisplayText(1005), "   005");

    EXPECT_EQ(WarehousePlant(12345), 12);
    EXPECT_EQ(WarehouseCentre(12345), 345);
    // The setters change the number in place, so the second one starts from 7345, not from 12345.
    int n = 12345;
    SetWarehousePlant(n, 7);
    EXPECT_EQ(n, 7345);
    SetWarehouseCentre(n, 1);
    EXPECT_EQ(n, 7001);

    // With no INI value the parameter record answers, first with its default and then with 2,
    // until the INI value set last overrides it.
    EXPECT_EQ(MaterialGroupStorage(), 1);
    ItemKeyConfig.paramMaterialGroupStorage = 2;
    EXPECT_EQ(MaterialGroupStorage(), 2);
    ItemKeyConfig.iniMaterialGroupStorage = 1;
    EXPECT_EQ(MaterialGroupStorage(), 1);
}

TEST_F(ItemKeysTest, CheckWarehouseText) {
    struct Case {
        const char* typed;
        const char* completed;
        bool valid;
    };
    // "1/5" already has three characters, so it gets the plant in front and then fails the digit
    // test. The empty text is not completed at all and fails for being too short.
    for (const Case& c :
         {Case{"5", "00/005", true}, Case{"12 ", "00/012", true}, Case{"123", "00/123", true},
          Case{"01/005", "01/005", true}, Case{"1/5", "00/1/5", false},
          Case{"0A/005", "0A/005", false}, Case{"01-005", "01-005", false}, Case{"", "", false}}) {
        // The check rewrites its argument, so each case works on a copy, and the completed text is
        // compared for refused input too.
        std::string text = c.typed;
        EXPECT_EQ(CheckWarehouseText(text, 6), c.valid) << c.typed;
        EXPECT_EQ(text, c.completed) << c.typed;
    }
}

TEST_F(ItemKeysTest, FittedTextsAndHeadings) {
    EXPECT_EQ(FitToWidth("abcdef", 4), "abcd");
    EXPECT_EQ(FitToWidth("ab", 4), "ab  ");
    EXPECT_EQ(ItemNameField("Šroub").size(), 30u);
    EXPECT_EQ(DocumentNumberHeading(), "doklad");
    // This setting widens the document number to 10, and the heading moves right to stay above the
    // numbers.
    PeriodSettings.documentNumberCode = 2;
    EXPECT_EQ(DocumentNumberHeading(), "    doklad");
    EXPECT_EQ(NameColumnHeading(12), std::string("n á z e v"_win) + "   ");
    EXPECT_EQ(ItemNameHeading().size(), 30u);

    struct Case {
        std::string mask, heading;
    };
    // The masks sit at the edges of the width steps: 3 is raised to 8, 11 is the last width for
    // the shortest text, 12 the first for the next, and 21 is too wide for a heading.
    for (const Case& c : {Case{"$$$", "skl.pol."}, Case{"$$$$$$$$$$$", "skl.pol.   "},
                          Case{"$$$$$$$$$$$$", "skl. položka"_win},
                          Case{"$$-$$$.$$$$$.$$$$$", "skladová položka  "_win},
                          Case{std::string(21, '$'), Spaces(21)}}) {
        ItemKeyConfig.itemCodeMask = c.mask;
        EXPECT_EQ(ItemCodeHeading(), c.heading) << c.mask;
    }
}

TEST_F(ItemKeysTest, StockListHeaderLines) {
    int nameStart = 0;
    std::string code = "  " + std::string("skladová položka  "_win);
    EXPECT_EQ(StockListHeader(true, nameStart),
              code + "     cena/j." + std::string("     množství"_win) +
                  std::string("   blokováno       volné"_win) + " ");
    // Two leading blanks and the 18 characters of the default mask.
    EXPECT_EQ(nameStart, 20);

    ItemKeyConfig.stationItemNames = true;
    ItemKeyConfig.fiveBlankColumn = true;
    std::string head = code + "     " + " " + ItemNameHeading();
    // With names on, a single blank replaces the blocked and free columns, and the closing blank
    // makes it two.
    EXPECT_EQ(StockListHeader(false, nameStart), head + std::string("     množství"_win) + "  ");
    EXPECT_EQ(nameStart, static_cast<int>(head.size()));

    ItemKeyConfig = {};
    ItemKeyConfig.tarmekMode = true;
    // Prices are asked for here, yet the expected line has no price column.
    EXPECT_EQ(StockListHeader(true, nameStart), code + std::string("     množství"_win) +
                                                    std::string("   blokováno       volné"_win) +
                                                    "   proplatit ");
}

TEST_F(ItemKeysTest, CardNameAndSmallTexts) {
    StockCardRecord card{};
    WorkingPeriod.ItemKeyType = 2;
    card.item = TextToItemKey("A1", 2);
    // The name is given in the file code page, as the card stores it, and the upper-cased result
    // is expected in the same one.
    card.name = std::string("žlutý šroub"_kam);
    EXPECT_EQ(CardNameAndKeyText(card), PadRight(30, "ŽLUTÝ ŠROUB"_kam) + "A1             ");

    EXPECT_EQ(SupplierGoodsKeySupplier("0042ABCDE123456789012345"), 42);
    EXPECT_EQ(SupplierGoodsKeyWarehouse("0042ABCDE123456789012345"), "ABCDE");
    EXPECT_EQ(SupplierGoodsKeyItem("0042ABCDE123456789012345"), "123456789012345");
    // A key that ends after the supplier gives an empty item.
    EXPECT_EQ(SupplierGoodsKeyItem("0042"), "");
    EXPECT_EQ(Left8Padded("abc"), "abc     ");
    EXPECT_EQ(Left8Padded("abcdefghij"), "abcdefgh");
    EXPECT_EQ(PostalCodeText(60200), "602 00");
    EXPECT_EQ(PostalCodeText(11000), "110 00");
    // The leading blanks are removed before the zeros are added, then the six digits are set right
    // in 8.
    EXPECT_EQ(ZeroPadded6Text("  123"), "  000123");
    EXPECT_EQ(ZeroPadded6Text("12345678"), "12345678");
    EXPECT_EQ(NumberZeroPadded6Text(42), "  000042");
}

}  // namespace
}  // namespace kavlen
