/*
 * Checks the widths, texts and columns of the item table, first formatter by formatter, then
 * through a TPrintedDoc whose output is caught on a port or drawn into a PDF. The lines come from
 * Item, which fills a movement record, and PlainLines turns the caught bytes into lines without
 * style codes and accents, so that offsets in them can be compared. Print flags, the code mask and
 * the site code are globals that choose the layout, so a test sets them before the call that reads
 * them.
 */
#include "sales/print_blocks/printed_item_table.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/text/code_page_literal.h"
#include "base/text/text_routines.h"
#include "core/param_sections.h"
#include "core/program/item_keys.h"
#include "core/program/working_period.h"
#include "sales/print_blocks/print_doc_test_support.h"
#include "sales/print_blocks/printed_document.h"

namespace kavlen {
namespace {

constexpr int kPeriod = 326;  // March 2026

// The defaults give a line at the basic VAT rate without a discount. The shelf goes into weight,
// which PrintItemLine compares to place the rules between shelves.
DocumentRecord Item(const std::string& name, double quantity, double price, int vatCode = 5,
                    int shelf = 0) {
    DocumentRecord r{};
    r.flags = kDocMovement;
    r.movementType = 60;
    r.item = "0000000123";
    r.name = name;
    r.unit = 1;
    r.vatRateCode = static_cast<std::uint8_t>(vatCode);
    r.quantity = quantity;
    r.salePrice = price;
    r.weight = static_cast<std::uint16_t>(shelf);
    return r;
}

class ItemTableTest : public testing::PrintedDocFixture {
protected:
    void SetUp() override {
        PrintedDocFixture::SetUp();
        // Cleared after the base set-up, so a test starts with the simple layout and without item
        // codes, whatever the base has put there.
        Ks3ParConfig.invoicePrintFlags = 0;
    }
};

TEST_F(ItemTableTest, ColumnsOfAZeroQuantityAPriceToFillInAndTheVatColumn) {
    const DocumentRecord empty = Item("Sroub", 0, 0);
    // The fill is one blank and width - 1 underscores: 10 of them for the quantity, 11 for the
    // value and the price.
    EXPECT_EQ(QuantityText(empty, 1), " __________");
    EXPECT_EQ(LineValueText(empty, true, 1, nullptr), " ___________");
    EXPECT_EQ(UnitPriceText(empty, true, kPrintOrderCopy, nullptr), " ___________");
    // The same zero price as above; only the mode turns it from a field to fill in into a printed
    // number.
    EXPECT_EQ(UnitPriceText(empty, true, kPrintNormal, nullptr), "       0.00 ")
        << "0.000 with its last 0 blanked";
    EXPECT_EQ(VatRateText(empty, true, kPeriod), "   ") << "no VAT on a line without quantity";

    const DocumentRecord line = Item("Sroub", 10, 12.5);
    EXPECT_EQ(VatRateText(line, true, kPeriod), "21%") << "the rate, not the code 5";
    // The flag for VAT per line does not change the text; `show` does.
    Ks3ParConfig.invoicePrintFlags = kPrintVatPerLine;
    EXPECT_EQ(VatRateText(line, true, kPeriod), "21%");
    EXPECT_EQ(VatRateText(line, false, kPeriod), "   ");

    // A credit note prints negative quantities and values.
    EXPECT_EQ(QuantityText(line, -1), RealToStr(-10, 11, QuantityDecimals()));
    EXPECT_EQ(LineValueText(line, true, -1, nullptr), "     -125.00");
    EXPECT_EQ(LineValueBeforeDiscountText(line, true, -1, nullptr), "     -125.00");

    DocumentRecord dependent = line;
    // Nothing but the flag differs from the line above, so the blanks come from it and not from a
    // zero price or quantity.
    dependent.flags |= kDocDependentLine;
    EXPECT_EQ(UnitPriceText(dependent, true, kPrintNormal, nullptr), Spaces(12));
    EXPECT_EQ(LineValueText(dependent, true, 1, nullptr), Spaces(12));
}

TEST_F(ItemTableTest, SimpleHeadTakesBlockTwoWithTheCurrencyAtColumn74) {
    // Entry 16 is the one the simple head takes from the block; the others stay empty. Laid counts
    // columns from 1, so the text at column 2 is found at offset 1.
    std::vector<std::string> block(21, "");
    block[16] = testing::Laid(78, {{2, "Oznaceni dodavky"}, {45, "mnozstvi"}, {62, "cena"}});
    WriteTextBlocks({{2, block}});
    TPrintedDoc doc;
    const auto lines = PlainLines(OnPort([&] { doc.PrintItemTableHead(false); }));
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[0], std::string(78, '='));
    EXPECT_EQ(lines[1].substr(1, 16), "Oznaceni dodavky");
    EXPECT_EQ(lines[1].substr(73, 3), " Kc") << "the currency right-aligned in 3 at column 74";
    EXPECT_EQ(lines[2], std::string(78, '='));
    EXPECT_EQ(doc.LineNo, 3);
    EXPECT_EQ(doc.LineWidth, 78);
}

TEST_F(ItemTableTest, WideHeadsAndTheCodeColumnKeepTheTable111Wide) {
    Ks3ParConfig.invoicePrintFlags = kPrintCondensed;
    // Without codes all three extra columns are there: 30 for the name and 25 + 12 + 12 + 12 + 8 +
    // 12 = 81 for the rest make 111.
    TPrintedDoc plain;
    auto lines = PlainLines(OnPort([&] { plain.PrintItemTableHead(true); }));
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[0], std::string(111, '='));
    EXPECT_EQ(lines[1].size(), 111u);
    EXPECT_EQ(lines[1].substr(0, 16), "Oznaceni dodavky");
    EXPECT_EQ(plain.ColumnMask,
              kColumnOtherVatPrice | kColumnValueBeforeDiscount | kColumnDiscount);
    EXPECT_EQ(plain.NameWidth, 31);
    EXPECT_EQ(plain.LineWidth, 111);

    Ks3ParConfig.invoicePrintFlags = kPrintCondensed | kPrintItemCode;
    // The mask has 15 characters, 16 with the blank behind the code. To stay 111 wide the table
    // gives up one of the three extra columns, here the other VAT price, and part of the name.
    ItemKeyConfig.productCodeMask = "$$$-$$$-$$$-$$$";
    TPrintedDoc coded;
    lines = PlainLines(OnPort([&] { coded.PrintItemTableHead(true); }));
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[1].size(), 111u);
    EXPECT_EQ(lines[1].substr(0, 9), "O z n a c");
    EXPECT_EQ(coded.ColumnMask, kColumnItemCode | kColumnValueBeforeDiscount | kColumnDiscount);
    EXPECT_EQ(coded.NameWidth, 111 - 69 - 16) << "the name column gives up the mask length + 1";
    const auto item = PlainLines(
        OnPort([&] { coded.PrintItemLine(Item("Sroub", 2, 10), true, ' ', kPeriod, 1, nullptr); }));
    ASSERT_EQ(item.size(), 1u);
    EXPECT_EQ(item[0].size(), 111u);
    EXPECT_EQ(item[0].substr(0, 10), "000-001-23") << "the material group is left out: " << item[0];
    // The flag changes between two lines under the same head. The key now keeps its first two
    // characters, so "0000000123" fills the mask as "000-000-012-" and one digit more.
    Ks3ParConfig.invoicePrintFlags |= kPrintMaterialGroup;
    const auto withGroup = PlainLines(
        OnPort([&] { coded.PrintItemLine(Item("Sroub", 2, 10), true, ' ', kPeriod, 1, nullptr); }));
    ASSERT_EQ(withGroup.size(), 1u);
    EXPECT_EQ(withGroup[0].substr(0, 12), "000-000-012-") << withGroup[0];

    // The site code is read when the head is printed, so setting it here gives the next document
    // the site layout. Its heading has two lines, which makes four with the rules.
    SiteCode = "125";
    TPrintedDoc site;
    lines = PlainLines(OnPort([&] { site.PrintItemTableHead(true); }));
    ASSERT_EQ(lines.size(), 4u);
    EXPECT_NE(lines[1].find("Celkem"), std::string::npos);
    EXPECT_NE(lines[2].find("bez DPH      s DPH"), std::string::npos);
    EXPECT_EQ(site.LineWidth, static_cast<std::int32_t>(lines[1].size()));
    EXPECT_EQ(site.LineNo, 4);
}

TEST_F(ItemTableTest, WideTableOnPdfPrintsCondensedUnderItsHead) {
    Ks3ParConfig.invoicePrintFlags = kPrintCondensed;
    ASSERT_EQ(OpenWindowsPrinterOutput("Faktura"), 0);
    TPrintedDoc doc;
    // The head works out the condensed geometry, so it comes after the normal one and before the
    // item line.
    doc.SetupWindowsGeometry();
    doc.PrintItemTableHead(true);
    doc.PrintItemLine(Item("Sroub M8", 10, 12.5), true, ' ', kPeriod, 1, nullptr);
    ClosePrintOutput();
    EXPECT_GT(doc.CondensedCharWidth, 0);
    EXPECT_LT(doc.CondensedCharWidth, doc.NormalCharWidth);
    const std::string text = testing::PdfText(PdfFile());
    // The text read from the PDF has its accents, unlike the lines that PlainLines gives for a
    // port.
    EXPECT_NE(text.find("Označení dodávky"), std::string::npos) << text;
    EXPECT_NE(text.find("Sroub M8"), std::string::npos) << text;
    EXPECT_NE(text.find("125.00"), std::string::npos) << text;
    EXPECT_EQ(text.find("=="), std::string::npos) << "the double rules are drawn";
}

TEST_F(ItemTableTest, ShelfOrderPutsRulesBetweenShelvesNotBeforeTheFirst) {
    TPrintedDoc doc;
    // No head is printed, so the rule takes the width a new document starts with, 78. Shelves 3, 3
    // and 4 need one rule, and it counts as a line: LineNo ends at 4.
    doc.ShelfOrder = true;
    const auto lines = PlainLines(OnPort([&] {
        doc.PrintItemLine(Item("A", 1, 1, 5, 3), true, ' ', kPeriod, 1, nullptr);
        doc.PrintItemLine(Item("B", 1, 1, 5, 3), true, ' ', kPeriod, 1, nullptr);
        doc.PrintItemLine(Item("C", 1, 1, 5, 4), true, ' ', kPeriod, 1, nullptr);
    }));
    ASSERT_EQ(lines.size(), 4u);
    EXPECT_EQ(lines[0].substr(0, 1), "A");
    EXPECT_EQ(lines[1].substr(0, 1), "B");
    EXPECT_EQ(lines[2], std::string(78, '-'));
    EXPECT_EQ(lines[3].substr(0, 1), "C");
    EXPECT_EQ(doc.LineNo, 4);
}

TEST_F(ItemTableTest, SimpleLineWithDiscountAndItsDiscountLine) {
    DocumentRecord line = Item("Sroub", 10, 12.5);
    // 1000 stands for 10 %. The item line shows 12.5 * 10 = 125.00 before the discount, and the
    // second line the -12.50 to take off.
    line.discount = 1000;
    TPrintedDoc doc;
    const auto lines =
        PlainLines(OnPort([&] { doc.PrintItemLine(line, true, ' ', kPeriod, 1, nullptr); }));
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0].substr(0, 30), PadRight(30, "Sroub"));
    EXPECT_EQ(lines[0].substr(30, 3), "21%");
    EXPECT_EQ(lines[0].substr(lines[0].size() - 12), "      125.00");
    EXPECT_EQ(lines[1].substr(0, 5), "Sleva");
    EXPECT_EQ(lines[1].substr(lines[1].size() - 12), "      -12.50");
}

TEST_F(ItemTableTest, SimpleTableCarriesItemCodesInFrontOfTheNamesOrAboveThem) {
    ItemKeyConfig.productCodeMask = "$$$-$$$-$$$";
    DocumentRecord uncoded = Item("Matice", 1, 1);
    // With an empty key the code consists of the mask's separators alone. While the code flag is
    // off not even those print, so the item takes one line.
    uncoded.item = "";
    TPrintedDoc plain;
    EXPECT_EQ(PlainLines(OnPort([&] {
                  plain.PrintItemLine(uncoded, true, ' ', kPeriod, 1, nullptr);
              })).size(),
              1u)
        << "no code line without JKPOV";

    Ks3ParConfig.invoicePrintFlags = kPrintItemCode;
    // This document has no item list, so each line is judged by itself and takes 1, 2 and 2 lines.
    // "000-001-23 Sroub" needs 10 + 1 + 5 = 16 columns and is padded to 30, with the VAT rate
    // right behind.
    TPrintedDoc doc;
    const auto lines = PlainLines(OnPort([&] {
        doc.PrintItemLine(Item("Sroub", 10, 12.5), true, ' ', kPeriod, 1, nullptr);
        doc.PrintItemLine(Item("Sroub s valcovou hlavou M6x20", 10, 12.5), true, ' ', kPeriod, 1,
                          nullptr);
        doc.PrintItemLine(uncoded, true, ' ', kPeriod, 1, nullptr);
    }));
    ASSERT_EQ(lines.size(), 5u) << ::testing::PrintToString(lines);
    // Code and name fit the name's column: one line, the code first.
    EXPECT_EQ(lines[0].substr(0, 33), "000-001-23 Sroub              21%");
    // A name that leaves no room for the code keeps it on a line above.
    EXPECT_EQ(lines[1], "000-001-23");
    EXPECT_EQ(lines[2].substr(0, 29), "Sroub s valcovou hlavou M6x20");
    // An item without a code gets the bare mask above it.
    EXPECT_EQ(lines[3], "   -   -");
    EXPECT_EQ(lines[4].substr(0, 6), "Matice");
    EXPECT_EQ(doc.LineNo, 5);

    // One table, one layout: a name too long for its code puts every code of
    // the table above its name.
    TPrintedDoc table;
    // The second item needs 10 + 1 + 29 = 40 columns where 30 are free. The first would fit by
    // itself, yet its code goes on a line above because the list is checked as a whole.
    table.ItemList = {Item("Sroub", 10, 12.5), Item("Sroub s valcovou hlavou M6x20", 1, 1)};
    const auto above = PlainLines(
        OnPort([&] { table.PrintItemLine(table.ItemList[0], true, ' ', kPeriod, 1, nullptr); }));
    ASSERT_EQ(above.size(), 2u) << ::testing::PrintToString(above);
    EXPECT_EQ(above[0], "000-001-23");
}

}  // namespace
}  // namespace kavlen
