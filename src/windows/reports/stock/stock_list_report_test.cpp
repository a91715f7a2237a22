// The stock-status reports over real card files: the balance list's layout
// and variants, the items without movement, the inventory list and the
// accounting stock value, and what a failed sort leaves.

#include "reports/stock/stock_list_report.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <memory>

#include "base/files/program_values.h"
#include "base/files/work_folder.h"
#include "base/messages/message_box_script.h"
#include "base/storage/external_sort.h"
#include "base/text/code_page_literal.h"
#include "base/text/text_routines.h"
#include "base/text_block_file.h"
#include "codelists/accounting/accounting_tables.h"
#include "codelists/accounting/posting_bindings.h"
#include "codelists/accounting/rda_fixture_test_support.h"
#include "core/program/program_options.h"
#include "core/program/site_switches.h"
#include "core/program_ini.h"
#include "partners/prices/price_list.h"
#include "partners/prices/price_list_ext.h"
#include "print/channel/print_channel.h"
#include "print/channel/windows_printer.h"
#include "reports/stock/account_stock_report.h"
#include "reports/stock/inventory_report.h"
#include "stock/documents/item_partner_file.h"
#include "stock/documents/note_files.h"
#include "stock/posting/stock_card_test_support.h"
#include "windows/sales/invoice_reports/invoice_book_test_support.h"

namespace kavlen {
namespace {

using testing::CardLine;

// Runs whole reports over card files that each test fills by posting. Warehouse 1001 uses the card
// file of CardTest; 1002 gets a file of its own on the first posting to it. The reports take their
// switches from globals, so these are set before a run and put back after the test.
class StockListReportTest : public testing::CardTest {
protected:
    // The base set-up runs first; the item key settings and the current warehouse are then laid
    // over it. StockRun starts blank so that no switch of an earlier test reaches this one.
    void SetUp() override {
        CardTest::SetUp();
        testing::UseWarehouses({{"01/001", 0}, {"01/002", 0}});
        ItemKeyConfig.overrideKeyType = 2;
        WorkingPeriod.ItemKeyType = 2;
        ItemKeyConfig.itemCodeMask = "$$$$$$$$$$";
        ItemKeyConfig.itemNameLength = 20;
        CurrentWarehouse = "01/001";
        StockRun = StockListRun{};
    }
    // The second card file is let go before the base class tears down. The two settings reset here
    // are globals that would otherwise carry over into the next test.
    void TearDown() override {
        second_.reset();
        StockReportConfig = {};
        GlobalSettings.stockTakingNoBalances = false;
        CardTest::TearDown();
    }
    // A line posted onto the cards of its warehouse (1001 or 1002).
    void PostTo(int warehouse, DocumentRecord line) {
        // The line is a copy, so the caller's record keeps its own warehouse.
        line.warehouse = warehouse;
        std::int32_t recno = -1;
        if (warehouse == 1001) {
            ASSERT_TRUE(Post(line, recno));
            return;
        }
        // Made only on demand, so a test that posts to 1001 alone has no card file for 01/002.
        if (!second_) {
            CreateStockCardFile("01/002", WorkingPeriod.MonthText, WorkingPeriod.YearText2);
            second_ = NewKeyedCardFileObject("01/002");
        }
        // A failed assertion here ends only this helper; the calling test is marked as failed but
        // runs on.
        ASSERT_TRUE(PostMovement(*second_, line, recno, -1, kOpNew));
    }
    // The balance list of the flags over every warehouse.
    std::vector<std::string> BalanceList(int flags, bool totalsOnly = false) {
        // Repeats by hand the part of PrintStockList that the tests need, without its dialogs.
        StockRun = StockListRun{};
        // Keeps the two bits that choose the list: 0xA2 leaves 2.
        StockRun.flags = static_cast<std::uint16_t>(flags & 3);
        StockRun.byWarehouse = (flags & kListByItems) == 0;
        // By items and duplicates only must both be set: 0xA2 gives true, 0x82 false.
        StockRun.duplicatesOnly = (flags & 0xA0) == 0xA0;
        TStockListReport report(2);
        report.Setup();
        // Set after Setup, in the same order as PrintStockList.
        report.TotalsOnly = totalsOnly;
        return testing::RunToLines(report);
    }

    std::unique_ptr<TStockCardFile> second_;
};

TEST_F(StockListReportTest, LayoutDropsReceiptsAndIssuesOnlyWhenWiderThan132AndWidensShortNames) {
    struct Case {
        const char* mask;
        int nameLength;
        bool receiptsShown;
        int nameWidth;
    } cases[] = {
        {"$$$$$$$$$$", 20, true, 26},           // 10 + 1 + 20 + 95 = 126: six blanks widen the name
        {"$$$$$$$$$$", 30, false, 30},          // 136: the last 44 characters go
        {"$$-$$$.$$$$$.$$$$$", 20, false, 30},  // 134
    };
    // The third mask is 18 characters long: 18 + 1 + 20 + 95 = 134 is over 132, and without the 44
    // characters 90 remain. That leaves room for 42 more, yet the name stops at 30.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mask + std::to_string(c.nameLength));
        ItemKeyConfig.itemCodeMask = c.mask;
        ItemKeyConfig.itemNameLength = c.nameLength;
        const StockListLayout l = BalanceListLayout();
        // Receipts and issues stay or go together, so both bits must give the same answer.
        EXPECT_EQ(ColumnOnMask(l.mask, 0x04), c.receiptsShown);
        EXPECT_EQ(ColumnOnMask(l.mask, 0x08), c.receiptsShown);
        EXPECT_EQ(l.nameWidth, c.nameWidth);
        EXPECT_LE(l.heads.size(), 132u);
        // The two heading lines must be cut and widened alike, or the upper titles would stand
        // over the wrong columns.
        EXPECT_EQ(l.upper.size(), l.heads.size());
        // Both sides are truth values: the word is missing from the upper heading exactly when the
        // columns were dropped.
        EXPECT_EQ(l.upper.find("příjem"_kam.str()) == std::string::npos, !c.receiptsShown)
            << l.upper;
    }
}

// A Windows printer in landscape shows the whole name even where the
// portrait layout had no room for it; in portrait the layout stays.
TEST_F(StockListReportTest, ALandscapePrinterWidensTheNameTo30) {
    ItemKeyConfig.itemNameLength = 20;
    PostTo(1001, CardLine(1, 10, "100", 4, 40, "Sroub"));
    for (bool landscape : {false, true}) {
        SCOPED_TRACE(landscape);
        StockRun = StockListRun{};
        StockRun.flags = kListBalance;
        StockRun.byWarehouse = true;
        TStockListReport report(2);
        report.Setup();
        ASSERT_EQ(report.NameWidth, 26);
        // A copy, since OutputOpened may rewrite the headings; the checks below compare against
        // this earlier state.
        const std::string heads = report.ColumnHeads.back();
        const std::size_t price = heads.find("cena/jed.");
        // Output kind and orientation are global, so both are set back right after the call and
        // before any check.
        SetOutputKind("*Sestava");
        SetPrinterOrientation(landscape);
        report.OutputOpened();
        SetPrinterOrientation(false);
        SetOutputKind("C:\\SESTAVA.TXT");
        // The name grows from 26 to 30 in landscape, so everything behind it moves by 4.
        const int grow = landscape ? 4 : 0;
        EXPECT_EQ(report.NameWidth, 26 + grow);
        EXPECT_EQ(report.Width, static_cast<std::int32_t>(heads.size()) + grow);
        for (const std::string& head : report.ColumnHeads)
            EXPECT_EQ(head.size(), heads.size() + grow) << head;
        // The price heading moves while the first ten characters stay, which shows that the blanks
        // went in behind the item code.
        EXPECT_EQ(report.ColumnHeads.back().find("cena/jed."), price + grow);
        EXPECT_EQ(report.ColumnHeads.back().substr(0, 10), heads.substr(0, 10));
    }
}

TEST_F(StockListReportTest, ByItemsDuplicatesOnlyKeepsItemsOfSeveralWarehouses) {
    // Item 100 has a card in both warehouses, item 120 in the first one only.
    PostTo(1001, CardLine(1, 10, "100", 10, 100, "Sroub"));
    PostTo(1001, CardLine(1, 10, "120", 5, 10, "Matice"));
    PostTo(1002, CardLine(2, 10, "100", 3, 36, "Sroub"));
    // 0xA2 is the balance list by items with duplicates only.
    const std::string all = testing::Joined(BalanceList(0xA2));
    EXPECT_NE(all.find("\n01/001 100"), std::string::npos) << all;
    EXPECT_NE(all.find("\n01/002 100"), std::string::npos) << all;
    // Matice has a balance, but in one warehouse only, so it is left out.
    EXPECT_EQ(all.find("Matice"), std::string::npos) << all;
    // Totals only: the item lines, no details, for every item.
    const std::vector<std::string> totals = BalanceList(0x82, true);
    // 0x82 lacks the duplicates bit, so item 120 is back in the list.
    const std::string t = testing::Joined(totals);
    EXPECT_EQ(t.find("01/001 100"), std::string::npos) << t;
    // The seven leading blanks fill the place of a warehouse code and its space, as an item's
    // total belongs to no single warehouse.
    EXPECT_NE(t.find("       100        Sroub"), std::string::npos) << t;
    EXPECT_NE(t.find("       120        Matice"), std::string::npos) << t;
}

TEST_F(StockListReportTest, OpeningStatePrintsZerosForReceiptsAndIssues) {
    DocumentRecord opening = CardLine(1, 1, "100", 8, 80, "Sroub");
    PostTo(1001, opening);
    // A real issue in the month, so that the zeros checked below come from the kind of list and
    // not from a lack of movements.
    PostTo(1001, CardLine(2, 60, "100", 2, 20, "Sroub"));
    const std::vector<std::string> lines = BalanceList(kListOpeningState);
    const std::string row = testing::LineOf(lines, "Sroub");
    const StockCardRecord card = Card("100");
    // The opening figures are read back from the card and formatted 10 and 12 wide; the quantity
    // and value of receipts and of issues follow in the same widths, printed as zeros.
    const std::string expected = RealToStr(card.yearOpeningQuantity, 10, 2) +
                                 RealToStr(card.yearOpeningValue, 12, 2) +
                                 "      0.00        0.00      0.00        0.00";
    EXPECT_NE(row.find(expected), std::string::npos) << row << "\n" << expected;
    EXPECT_NE(testing::Joined(lines).find("P O Č Á T E Č N Í   S T A V   k  1.1.26"),
              std::string::npos);
}

TEST_F(StockListReportTest, ItemsWithoutIssuesSinceTheThresholdShowTheirLastReceiptMarked) {
    // Three cases: Nikdy is received and never issued, Vydano is issued with 4 pieces left, and
    // Prazdno is issued down to zero.
    PostTo(1001, CardLine(1, 10, "100", 10, 100, "Nikdy"));
    PostTo(1001, CardLine(1, 10, "120", 5, 10, "Vydano"));
    PostTo(1001, CardLine(2, 60, "120", 1, 2, "Vydano"));
    PostTo(1001, CardLine(1, 10, "130", 1, 2, "Prazdno"));
    PostTo(1001, CardLine(2, 60, "130", 1, 2, "Prazdno"));
    // Runs the variant over the current warehouse for a threshold on the first day of the given
    // month of 2026. Kind and threshold must be in StockRun before Setup and the run.
    const auto run = [](int thresholdMonth) {
        StockRun = StockListRun{};
        StockRun.flags = kListBalance;
        TStockListReport report(1);
        StockRun.kind = kKindWithoutMovement;
        StockRun.thresholdDay = static_cast<std::uint16_t>(EncodeDateNum(1, thresholdMonth, 2026));
        report.Setup();
        return testing::RunToLines(report);
    };
    // Everything moved in March: nothing lies before 1 March.
    EXPECT_EQ(testing::Joined(run(3)).find("Nikdy"), std::string::npos);
    const std::vector<std::string> april = run(4);
    // The asterisk marks a receipt date, shown because Nikdy has no issue.
    EXPECT_NE(testing::LineOf(april, "Nikdy").find("03.26*"), std::string::npos)
        << testing::Joined(april);
    // The blank after the date tells an issue date from a marked receipt.
    EXPECT_NE(testing::LineOf(april, "Vydano").find("03.26 "), std::string::npos)
        << testing::Joined(april);
    EXPECT_EQ(testing::Joined(april).find("Prazdno"), std::string::npos)
        << "a zero balance is never listed";
}

TEST_F(StockListReportTest, AFailedSortShowsItsMessageAndPrintsNothing) {
    // More cards than the sort's three memory pages, and no room for its spill file.
    for (int i = 0; i < 900; ++i)
        PostTo(1001, CardLine(1, 10, std::to_string(1000 + i), 1, 1, "Polozka"));
    // A folder under the name of the sort's work file keeps the sort from creating that file,
    // which makes the spill fail.
    std::filesystem::create_directories(HostPath(WorkFolder + "\\" + kSortWorkFileName));
    // Collects the message boxes so that the test can read them afterwards.
    MessageBoxScript script;
    StockRun = StockListRun{};
    StockRun.flags = kListBalance;
    TStockListReport report(1);
    report.Setup();
    // The output folder exists, so a missing report file can only come from the aborted run, not
    // from a bad path.
    std::filesystem::create_directories(HostPath("C:\\OUT"));
    ReportRunOptions options;
    options.output = kOutputFile;
    options.fileName = "C:\\OUT\\REPORT.TXT";
    EXPECT_EQ(RunDataReport(report, options), ReportRunResult::kAborted);
    EXPECT_FALSE(std::filesystem::exists(HostPath(options.fileName)));
    // The failure is reported once, not again by each caller on the way out.
    ASSERT_EQ(script.Boxes().size(), 1u);
    EXPECT_NE(script.Boxes()[0].text.find(FileToScreen("Tříděné ukončeno s chybou "_kam)),
              std::string::npos);
    // Takes the blocking folder away so that later sorts can make their work file.
    std::filesystem::remove_all(HostPath(WorkFolder + "\\" + kSortWorkFileName));
}

TEST_F(StockListReportTest, WithSalesAnItemSoldWithoutACardHasARecordOfItsOwn) {
    testing::UseMovementTypes({{10, 1}, {60, 0}, {61, 4}});
    PostTo(1001, CardLine(1, 10, "100", 10, 100, "Sroub"));
    DocumentRecord sold = CardLine(2, 61, "100", 2, 20, "Sroub");
    sold.ordinal = 1;
    sold.salePrice = 25;
    // The sale is written while its document is registered, and the document is released once the
    // line is stored.
    ASSERT_TRUE(DocumentFile->RegisterDocument(2, 1001, 7));
    std::int32_t recno = -1;
    ASSERT_TRUE(Post(sold, recno));
    DocumentFile->ReleaseDocument(2);
    // Item 999 sold without a card: only written, never posted.
    DocumentRecord cardless = CardLine(3, 61, "999", 1, 0, "Bez karty");
    cardless.ordinal = 1;
    cardless.salePrice = 40;
    cardless.flags = kDocMovement | kDocWrittenOnly;
    ASSERT_TRUE(DocumentFile->RegisterDocument(3, 1001, 7));
    DocumentFile->WriteMovementRecord(cardless, recno, -1, kOpNew, true);
    DocumentFile->ReleaseDocument(3);
    CloseMonthDocumentFile();
    StockRun = StockListRun{};
    StockRun.flags = kListBalance;
    StockRun.withSales = true;
    TStockListReport report(1);
    report.Setup();
    // For item 100, 10 received less 2 sold leaves 8 worth 80.00. Sales of 2 at 25 make 50.00, and
    // the 8 left are worth 200.00 at that price. Item 999 has no stock, only its sale of 1 for
    // 40.00.
    const std::vector<std::string> lines = testing::RunToLines(report);
    // The card's line carries its sales merged in; the cardless item a line of its own.
    EXPECT_NE(testing::LineOf(lines, "Sroub")
                  .find("      8.00       80.00     25.00      200.00      2.00       50.00"),
              std::string::npos)
        << testing::Joined(lines);
    // Found by its code, and all its stock figures must be zero.
    const std::string own = lines[testing::IndexOf(lines, "999")];
    EXPECT_NE(own.find("      0.00        0.00     40.00        0.00      1.00       40.00"),
              std::string::npos)
        << testing::Joined(lines);
}

TEST_F(StockListReportTest, IntrastatColumnsShowTheRegisteredDataOfIntrastatGroupsOnly) {
    PostTo(1001, CardLine(1, 10, "100", 1, 10, "Sroub"));
    PostTo(1001, CardLine(1, 10, "200", 1, 10, "Matice"));
    // The group is read from the first two characters of the code: 100 belongs to group 10, 200 to
    // group 20.
    BusinessConfig.intrastatGroups = "10";
    GlobalSettings.intrastatRecords = true;
    StockReportConfig.columnMask = 0x4000 | 0x0C;  // the Intrastat columns, no receipts and issues
    OpenPriceListExt("01/001");
    // Both items get the same data, so its absence from Matice's line can only be due to the
    // group.
    for (const char* item : {"100", "200"}) {
        PriceListExtRecord r{};
        r.key.Assign(ItemKeyText(TextToItemKey(item, ItemKeyType())));
        r.goodsCode.Assign("73181595");
        r.weight = 0.25;
        r.statSign.Assign("DE");
        PriceListExt->Write(r, false);
    }
    const std::vector<std::string> lines = BalanceList(kListBalance);
    // The weight is printed with three decimals, so 0.25 becomes 0.250.
    EXPECT_NE(testing::LineOf(lines, "Sroub").find("   73181595      0.250   DE"),
              std::string::npos)
        << testing::Joined(lines);
    EXPECT_EQ(testing::LineOf(lines, "Matice").find("73181595"), std::string::npos)
        << "group 20 is no Intrastat group";
    // The code fills ten places, and the mark stands where the blank before the name would be.
    EXPECT_NE(testing::LineOf(lines, "Sroub").find("100       #Sroub"), std::string::npos);
    ClosePriceListExt();
    // TearDown resets the column mask but not this switch, so the test turns it off itself.
    GlobalSettings.intrastatRecords = false;
}

TEST_F(StockListReportTest, AChosenSalePriceRevaluesListedItemsAndLeavesTheOthersAtAverage) {
    // Both items have stock, but sale prices are written for item 100 alone.
    PostTo(1001, CardLine(1, 10, "100", 4, 40, "Sroub"));
    PostTo(1001, CardLine(1, 10, "120", 5, 10, "Matice"));
    OpenPriceList("01/001");
    ASSERT_NE(PriceListFile, nullptr);
    PriceListFile->ReadItem(ItemKeyText(TextToItemKey("100", ItemKeyType())));
    // One price for each level from A to E: A is 30 and B is 25.
    PriceListFile->WritePrices({30, 25, 0, 0, 0});
    ClosePriceList();
    for (int flags : {kListBalance, kListOpeningState}) {
        SCOPED_TRACE(flags);
        StockRun = StockListRun{};
        StockRun.flags = static_cast<std::uint16_t>(flags);
        StockRun.priceChosen = true;
        // Levels count from 1, so 2 picks the second price, 25.00.
        StockRun.priceLevel = 2;
        TStockListReport report(1);
        report.Setup();
        const std::vector<std::string> lines = testing::RunToLines(report);
        // The same check serves both lists: the revalued figures must be present in the balance
        // list and absent from the opening state.
        const bool revalued = flags == kListBalance;
        // Level B of 25.00: 4 pieces are worth 100.00; the opening state keeps its prices.
        EXPECT_EQ(testing::LineOf(lines, "Sroub").find("      25.00      4.00      100.00") !=
                      std::string::npos,
                  revalued)
            << testing::Joined(lines);
        // Item 120 keeps its average price: 10.00 for 5 pieces is 2.00 each.
        if (revalued)
            EXPECT_NE(testing::LineOf(lines, "Matice").find("       2.00      5.00       10.00"),
                      std::string::npos);
    }
    ClosePriceList();
}

TEST_F(StockListReportTest, MaterialGroupZeroClosesWithAnEmptyLine) {
    // Code 0012 begins with 00 and so falls into group 0; code 100 falls into group 10.
    PostTo(1001, CardLine(1, 10, "0012", 1, 10, "Nula"));
    PostTo(1001, CardLine(1, 10, "100", 1, 10, "Sroub"));
    const std::vector<std::string> lines = BalanceList(kListBalance);
    const std::size_t zero = testing::IndexOf(lines, "Nula");
    // Guards both line accesses below, and also stops the test when Nula was not printed.
    ASSERT_LT(zero + 2, lines.size());
    EXPECT_EQ(lines[zero + 1], "") << testing::Joined(lines);
    // A search from the end limited to position 0 asks whether the line starts with the code.
    EXPECT_EQ(lines[zero + 2].rfind("100", 0), 0u) << testing::Joined(lines);
}

// With batch texts kept (site 238) an item's batch follows its line; an item
// without one prints no second line, and without the switch none does.
TEST_F(StockListReportTest, AnItemsBatchTextFollowsItsLine) {
    PostTo(1001, CardLine(1, 10, "100", 4, 40, "Sroub"));
    PostTo(1001, CardLine(1, 10, "120", 5, 10, "Matice"));
    OpenItemSpecFile();
    // The blanks around the text are there on purpose: the printed line must show it trimmed.
    ItemSpecFile->PutSpec(TextToItemKey("100", ItemKeyType()), "  L-2026/07 ");
    // Closed before the run, so that the last check of the loop speaks of the report's own opening
    // and closing.
    CloseItemSpecFile();
    for (bool on : {true, false}) {
        // Switched on for the run alone and off again before the assertions, since a failed ASSERT
        // leaves the test at once.
        SiteSwitches.itemSpecificationTexts = on;
        const std::vector<std::string> lines = BalanceList(kListBalance);
        SiteSwitches.itemSpecificationTexts = false;
        const std::size_t sroub = testing::IndexOf(lines, "Sroub");
        ASSERT_LT(sroub + 1, lines.size()) << testing::Joined(lines);
        // The batch text starts under the name: the width of the formatted code plus one blank.
        const std::string indent(FormatItemCode(TextToItemKey("100", ItemKeyType())).size() + 1,
                                 ' ');
        // Comparing with the switch checks both directions: the line must be there when it is on
        // and must not be when it is off.
        EXPECT_EQ(lines[sroub + 1] == indent + "šarže: L-2026/07", on) << testing::Joined(lines);
        EXPECT_EQ(testing::Joined(lines).find("šarže") != std::string::npos, on)
            << testing::Joined(lines);
        EXPECT_EQ(lines[testing::IndexOf(lines, "Matice") + 1].find("šarže"), std::string::npos);
        EXPECT_EQ(ItemSpecFile, nullptr) << "the report closes the file it opened";
    }
}

TEST_F(StockListReportTest, BySuppliersListsLinkedItemsUnderTheirSupplierOnly) {
    PostTo(1001, CardLine(1, 10, "100", 4, 40, "Sroub"));
    PostTo(1001, CardLine(1, 10, "120", 5, 10, "Matice"));
    StockRun = StockListRun{};
    StockRun.flags = kListBalance;
    StockRun.byWarehouse = false;
    StockRun.bySupplier = true;
    {
        // The inner block ends this report before the partner file is looked for and the second
        // report is made.
        TStockListReport report(2);
        report.Setup();
        EXPECT_TRUE(testing::RunToLines(report).empty()) << "no links: nothing";
    }
    EXPECT_FALSE(std::filesystem::exists(HostPath(ItemPartnerFileName())))
        << "the report makes no file";
    // Links item 100 to supplier 7 only after the check above, as storing a link may create the
    // file.
    StoreItemSupplier(1001, TextToItemKey("100", ItemKeyType()), 7);
    TStockListReport report(2);
    report.Setup();
    const std::string all = testing::Joined(testing::RunToLines(report));
    EXPECT_NE(all.find("S O U P I S K A  Doddavatel: 7 -"), std::string::npos) << all;
    EXPECT_NE(all.find("Sroub"), std::string::npos) << all;
    // Matice has stock but no supplier, so it appears under no heading.
    EXPECT_EQ(all.find("Matice"), std::string::npos) << all;
}

// --- inventory list

class InventoryListTest : public StockListReportTest {
protected:
    // Writes the text file the inventory list takes its signatures from: four bytes with the
    // position of the directory, the texts, then the directory. The left block is 19 bytes for its
    // first line and 7 for the empty ones, so block 17 starts at 4, block 18 at 30 and the
    // directory at 47.
    void SetUp() override {
        StockListReportTest::SetUp();
        // KAVLEN.RES with the signature texts: block 17 on the left, 18 on the right.
        std::vector<std::string> left(8), right(8);
        left[0] = "Inventuru provedl:";
        right[0] = "Schvalil:";
        std::string body;
        std::vector<TxtBlockEntry> directory;
        for (const auto& [block, lines] : {std::pair{17, left}, std::pair{18, right}}) {
            // The entry is made before the block's lines are added, so the offset points at the
            // block's first line; the 4 is for the leading position field.
            directory.push_back({static_cast<std::uint16_t>(block), 0,
                                 static_cast<std::uint32_t>(4 + body.size())});
            // Each line is stored as a length byte followed by its characters, so an empty line
            // takes one byte.
            for (const std::string& line : lines) body += static_cast<char>(line.size()) + line;
        }
        const std::uint32_t offset = static_cast<std::uint32_t>(4 + body.size());
        // Binary mode keeps the bytes as they are; a translated line end would shift the offsets.
        std::ofstream out(HostPath(ProgramDirectory + "KAVLEN.RES"), std::ios::binary);
        out.write(reinterpret_cast<const char*>(&offset), 4);
        out << body;
        out.write(reinterpret_cast<const char*>(directory.data()),
                  static_cast<std::streamsize>(directory.size() * sizeof(TxtBlockEntry)));
    }
    // Inventory document `number` of warehouse 01/001 counting the items.
    void Count(std::int32_t number, const std::vector<std::pair<const char*, double>>& items) {
        // The document is registered for the time its lines are written and released after the
        // last one.
        ASSERT_TRUE(DocumentFile->RegisterDocument(number, 1001, 0));
        std::int32_t previous = -1;
        for (std::size_t i = 0; i < items.size(); ++i) {
            // Each counted piece is valued at 10, which the totals in the tests rely on.
            DocumentRecord r = CardLine(number, 4, items[i].first, items[i].second,
                                        items[i].second * 10, "Pocitano");
            // Ordinals start at 1, the loop at 0.
            r.ordinal = static_cast<std::uint8_t>(i + 1);
            // The count is kept on record without touching the card, or the recorded balance would
            // already include what is being compared with it.
            r.flags = kDocMovement | kDocNoCardEffect;
            std::int32_t recno = -1;
            // Each line is given the record number of the one before it, and the first gets -1.
            DocumentFile->WriteMovementRecord(r, recno, previous, kOpNew, true);
            previous = recno;
        }
        DocumentFile->ReleaseDocument(number);
    }
    // Runs the list over the current warehouse with a blank StockRun; yearly asks for the list as
    // of the end of the previous year.
    std::vector<std::string> Inventory(bool yearly = false) {
        StockRun = StockListRun{};
        TInventoryReport report(1, yearly);
        report.Setup();
        return testing::RunToLines(report);
    }
};

TEST_F(InventoryListTest, CountedAgainstRecordedWithShortageExcessAndBlanks) {
    testing::UseMovementTypes({{1, 0}, {4, 0}, {10, 1}, {60, 0}});
    PostTo(1001, CardLine(1, 10, "100", 10, 100, "Sroub"));
    PostTo(1001, CardLine(1, 10, "120", 5, 10, "Matice"));
    // Item 100 is split between two documents, 4 and 3, so the list has to add them; item 300 has
    // no card at all.
    Count(50, {{"100", 4}, {"300", 2}});
    Count(51, {{"100", 3}});
    const std::vector<std::string> lines = Inventory();
    const std::string all = testing::Joined(lines);
    // 100: recorded 10, counted 4 + 3: shortage 3.
    const std::string sroub = testing::LineOf(lines, "Sroub");
    EXPECT_NE(sroub.find("10.00 I   7.00 I  3.00I     I"), std::string::npos) << all;
    // 120: never counted: blanks.
    const std::string matice = testing::LineOf(lines, "Matice");
    EXPECT_NE(matice.find("5.00 I        I      I     I"), std::string::npos) << all;
    // 300: counted without a card: all of it is excess.
    const std::string extra = testing::LineOf(lines, "Pocitano");
    EXPECT_NE(extra.find("0.00 I   2.00 I      I 2.00I"), std::string::npos) << all;
    // The warehouse total, then the signature texts under it.
    const std::size_t total = testing::IndexOf(lines, "Sklad CELKEM :");
    ASSERT_LT(total + 1, lines.size()) << all;
    // Recorded are 100 + 10 = 110.00. Counted are 7 pieces and 2 pieces at 10 each, 90.00; the
    // uncounted item 120 adds nothing.
    EXPECT_NE(lines[total].find("     110.00 I     90.00"), std::string::npos) << all;
    // The total ends in two blanks at the report's width, which the text file's reading drops.
    const std::size_t width = lines[total].size() + 2;
    EXPECT_EQ(lines[total + 1].rfind("Inventuru provedl:", 0), 0u) << all;
    // The right signature starts 53 characters before the report's right edge.
    EXPECT_EQ(lines[total + 1].find("Schvalil:"), width - 53) << all;
    // The last day of the working month, and by the yearly opening the year before.
    EXPECT_NE(all.find("I N V E N T U R N Í   S E Z N A M   Z Á S O B   k 31.03.2026"),
              std::string::npos)
        << all;
    EXPECT_NE(testing::Joined(Inventory(true)).find("Z Á S O B   k 31.12.2025"), std::string::npos);
}

TEST_F(InventoryListTest, HiddenBalancesShowEveryCountAsExcess) {
    testing::UseMovementTypes({{1, 0}, {4, 0}, {10, 1}, {60, 0}});
    PostTo(1001, CardLine(1, 10, "100", 10, 100, "Sroub"));
    Count(50, {{"100", 4}});
    // TearDown turns this off again.
    GlobalSettings.stockTakingNoBalances = true;
    const std::string sroub = testing::LineOf(Inventory(), "Sroub");
    // With balances shown, 10 recorded against 4 counted would be a shortage of 6. Here the
    // recorded column is blank, and the 4 counted stand as excess.
    EXPECT_NE(sroub.find("             I   4.00 I      I 4.00I"), std::string::npos) << sroub;
}

// Items of a group booked outside the stock accounts come after the stock
// groups, each group under its name from NAZVY03.
TEST_F(InventoryListTest, NonStockGroupsComeLastUnderTheirNames) {
    testing::UseMovementTypes({{1, 0}, {4, 0}, {10, 1}, {60, 0}});
    // The paths are global; they are kept here and put back before the assertions.
    const std::string searchList = RdaDefinitionSearchList, dataDirectory = RdaDefaultDataDirectory;
    SetAccountingPaths("F:\\VJ\\", "F:\\VJ\\");
    // The group key is two characters wide and right-aligned, so group 1 is stored with a leading
    // blank.
    ASSERT_TRUE(codelist_test::WriteRdaTable("F:\\VJ\\", "F:\\VJ\\", "NAZVY03",
                                             {{"MS", kRdaText, 2}, {"N03", kRdaText, 30}},
                                             {{" 1", "Sluzby"}, {" 2", "Suroviny"}}));
    // Needs the paths and the table from the steps above.
    LoadMaterialGroupNames();
    auto* accounts = new TMSAccountMap;
    accounts->Append({1, 1, 518000, 0});  // services: not a stock account
    accounts->Append({2, 2, 112000, 0});
    // Swaps the test's map into the global and keeps the old one in the local pointer. The second
    // swap after the run turns this round, so that delete frees the test's map and not the one
    // that was there before.
    std::swap(MSAccountMap, accounts);
    // By code, group 1 would come before group 2, so only its account can put it last.
    PostTo(1001, CardLine(1, 10, "0100", 1, 10, "Montaz"));
    PostTo(1001, CardLine(1, 10, "0200", 3, 30, "Cukr"));
    StockRun = StockListRun{};
    StockRun.inventorySort = 1;
    TInventoryReport report(1, false);
    report.Setup();
    const std::vector<std::string> lines = testing::RunToLines(report);
    std::swap(MSAccountMap, accounts);
    delete accounts;
    FreeMaterialGroupNames();
    SetAccountingPaths(searchList, dataDirectory);
    const std::string all = testing::Joined(lines);
    const std::size_t stock = testing::IndexOf(lines, "** 2 Suroviny");
    const std::size_t other = testing::IndexOf(lines, "** 1 Sluzby");
    // A heading that is not found would give a position past the end, and the order checks below
    // would mean little.
    ASSERT_LT(other, lines.size()) << all;
    // The three comparisons make one chain: heading of group 2, its item, heading of group 1, its
    // item.
    EXPECT_LT(stock, testing::IndexOf(lines, "Cukr")) << all;
    EXPECT_LT(testing::IndexOf(lines, "Cukr"), other) << all;
    EXPECT_LT(other, testing::IndexOf(lines, "Montaz")) << all;
}

// --- accounting stock value

class AccountStockTest : public StockListReportTest {};

TEST_F(AccountStockTest, OneRowPerWarehouseAndGroupTwoRunsSumAndGroupZeroNever) {
    // Key order 01.., 02.., 05.., 06..: group 1 twice around group 2; "05" is group 5; "00" group
    // 0.
    PostTo(1001, CardLine(1, 10, "0100", 1, 10, "A"));
    PostTo(1001, CardLine(1, 10, "0200", 1, 20, "B"));
    // Code 0001 belongs to group 0; its 99 must not turn up in any row.
    PostTo(1001, CardLine(1, 10, "0001", 1, 99, "C"));
    PostTo(1002, CardLine(2, 10, "0100", 1, 40, "D"));
    StockReportConfig.noStockAccounts = true;
    TAccountStockReport report(2);
    // Only the data is gathered; the rows are checked without printing the report.
    report.PrepareData();
    // Reduces the rows to the balance by warehouse and group, so that one comparison checks the
    // set of rows and their sums together.
    const auto balances = [&report] {
        std::map<std::pair<int, int>, double> out;
        for (const auto& [key, row] : report.Rows)
            out[{row.warehouse, row.materialGroup}] = row.balance.ToDouble();
        return out;
    };
    using B = std::map<std::pair<int, int>, double>;
    EXPECT_EQ(balances(), (B{{{1001, 1}, 10}, {{1001, 2}, 20}, {{1002, 1}, 40}}));
    EXPECT_EQ(UserLetter, "A") << "the station's own letter is back";
    // A warehouse of station 3, whose document file this month does not hold:
    // nothing of it, and the station's own letter back all the same.
    {
        // Rewrites the warehouse file from scratch as raw records, with 01/002 now assigned to
        // station 3.
        std::ofstream out(HostPath(WarehouseFileName()), std::ios::binary | std::ios::trunc);
        for (const char* code : {"01/001", "01/002"}) {
            WarehouseFileRecord r{};
            r.code.Assign(code, true);
            r.station = std::string(code) == "01/002" ? 3 : 0;
            out.write(reinterpret_cast<const char*>(&r), sizeof r);
        }
    }
    // The list in memory was built from the old file, so it is freed and built anew before the
    // next report.
    FreeWarehouseList();
    CreateWarehouseList();
    TAccountStockReport station3(2);
    station3.PrepareData();
    // What remains are groups 1 and 2 of warehouse 1001.
    EXPECT_EQ(station3.Rows.size(), 2u) << "warehouse 01/002 left out";
    EXPECT_EQ(UserLetter, "A");
    // A second run of one group in one warehouse (cards in key order) adds into its row.
    AccountStockRow again = report.Rows.begin()->second;
    report.AddRow(again);
    EXPECT_EQ(balances(), (B{{{1001, 1}, 20}, {{1001, 2}, 20}, {{1002, 1}, 40}}));
}

}  // namespace
}  // namespace kavlen
