// The price list, the goods offer, the market-price sales, the stock limits
// and the card export reached through the main window's dispatcher.

#include <gtest/gtest.h>

#include <QListView>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <filesystem>
#include <functional>
#include <sstream>

#include "base/files/program_values.h"
#include "base/messages/message_box.h"
#include "base/messages/message_box_script.h"
#include "base/storage/dbase_table.h"
#include "base/text/code_page.h"
#include "base/text/code_page_literal.h"
#include "core/cooperative_settings.h"
#include "core/param_sections.h"
#include "core/program/business_predicates.h"
#include "core/program/item_keys.h"
#include "core/program/working_period.h"
#include "core/program_ini.h"
#include "main_window_tests/support/dbf_read_test_support.h"
#include "main_window_tests/support/report_export_test_support.h"
#include "main_window_tests/support/report_file_test_support.h"
#include "main_window_tests/support/stock_report_test_support.h"
#include "print/report_print_dialog.h"
#include "reports/exports/card_dbf_export.h"
#include "reports/stock/market_sales_report.h"
#include "reports/stock/stock_list_report.h"
#include "sales/invoices/invoice_list.h"
#include "shell/installers/installers.h"
#include "shell/installers/subsystem_hooks.h"
#include "shell/main_window_test_fixture.h"
#include "stock/documents/document_registry.h"
#include "testing/program_output.h"
#include "testing/temp_dir.h"
#include "ui/dialogs/choice_controls.h"
#include "ui/dialogs/input_field.h"
#include "ui/screen/ui_test_support.h"
#include "windows/reports/exports/dbf_export_commands.h"
#include "windows/reports/stock/goods_offer_report.h"
#include "windows/reports/stock/price_list_report.h"
#include "windows/reports/stock/stock_limits_report.h"
#include "windows/sales/invoice_reports/invoice_book_test_support.h"
#include "windows/stock/cards/stock_card_list.h"
#include "windows/stock/documents/document_list_window.h"

namespace kavlen {
namespace testing {
// A transfer and a receipt with a cancelled line in the working month
// (report_document_postings_test.cpp).
void WriteTransferAndPurchase();
}  // namespace testing
namespace {

// Runs stock and price reports the way the menu does, by command number through the main window,
// and checks the text file they produce. A test posts cards and prices, queues handlers for the
// dialogs to come, dispatches the command and searches the lines read back. The order matters: a
// handler has to be waiting before the dialog it answers opens. The fixture also sets program-wide
// globals for item keys and price levels, which the derived fixtures for stock limits and card
// exports rely on.
class ReportExportEntriesTest : public testing::MainWindowFirmTest {
protected:
    void SetUp() override {
        MainWindowFirmTest::SetUp();
        WriteFirm(2);
        // The key type and the number of price levels each live in two globals, and both copies
        // are set to the same value so that code reading either one agrees.
        ItemKeyConfig.overrideKeyType = 2;
        WorkingPeriod.ItemKeyType = 2;
        ItemKeyConfig.itemCodeMask = "$$$$$$$$$$";
        ItemKeyConfig.itemNameLength = 20;
        Ks3ParConfig.salesPriceLevels = 2;
        SalesPriceLevelCount = 2;
        // The price list choices are global, so they are cleared here to keep one test's
        // selections out of the next.
        PriceListChoice = {};
    }
    void TearDown() override {
        StockReportConfig = {};
        // The price list and the month's document file are closed before the base fixture takes
        // down what it set up.
        testing::CloseOpenPriceList();
        CloseMonthDocumentFile();
        MainWindowFirmTest::TearDown();
    }
    // Cards in two warehouses; prices A and B for some of them.
    static void PostCards() {
        testing::UseMovementTypes({{10, 1}, {60, 0}});
        // Each line gives document, movement type, warehouse, item, quantity, amount and name.
        // Item 120 comes in with 5 pieces by type 10 and leaves with 5 by type 60, so its balance
        // is zero; the offer tests count on that.
        testing::PostStockLines({{1, 10, 1001, "100", 10, 100, "Sroub M6"},
                                 {1, 10, 1001, "120", 5, 10, "Matice M6"},
                                 {1, 10, 1001, "300", 1, 10, "Bez ceny"},
                                 {2, 60, 1001, "120", 5, 10, "Matice M6"},
                                 {4, 10, 1002, "250", 2, 100, "Podlozka 8"}});
        // Item 300 is deliberately given no price here, as the price list test expects it to be
        // absent. The five numbers are the levels A to E, of which the fixture uses two.
        testing::WriteSalePrices("01/001", "100", {20, 15, 0, 0, 0});
        testing::WriteSalePrices("01/001", "120", {3, 0, 0, 0, 0});
        testing::WriteSalePrices("01/002", "250", {80, 70, 0, 0, 0});
    }
    static constexpr const char* kReportFile = "C:\\OUT\\SESTAVA.TXT";
    // The next print dialog sends the report to kReportFile.
    static void NextReportToFile() { testing::NextReportToFile(kReportFile); }
    static std::vector<std::string> ReportLines() { return testing::TextFileLines(kReportFile); }
    // Runs the command; the routine answers the command's own dialog, then
    // the report goes to a text file, whose lines are returned.
    template <class D>
    static std::vector<std::string> Run(THlavni& window, int tag, std::function<void(D*)> answer) {
        // The print dialog's handler is queued inside this one, after the answers and before the
        // click on OK, because that click starts the report which opens the print dialog. Queued
        // after the click it would come too late.
        testing::OnNextModalOf<D>([answer](D* d) {
            answer(d);
            NextReportToFile();
            QTest::mouseClick(d->OKButton, Qt::LeftButton);
        });
        // The lines are read straight after this call, so the command must have finished its
        // dialogs and written the file by the time it returns.
        window.Dispatch(tag);
        return ReportLines();
    }
    // A command whose first dialog is the print dialog.
    static std::vector<std::string> RunToFile(THlavni& window, int tag) {
        NextReportToFile();
        window.Dispatch(tag);
        return ReportLines();
    }
    static bool Has(const std::vector<std::string>& lines, const std::string& text) {
        return testing::Joined(lines).find(text) != std::string::npos;
    }
    // Returns the first line containing the text, or an empty string when there is none. A search
    // in that empty string finds nothing, so a check that expects a value fails on a missing line,
    // but a check that expects absence would pass.
    static std::string LineOf(const std::vector<std::string>& lines, const std::string& text) {
        for (const std::string& l : lines)
            if (l.find(text) != std::string::npos) return l;
        return {};
    }
};

TEST_F(ReportExportEntriesTest, PriceListOfTwoWarehousesWithTwoLevels) {
    THlavni window;
    Start(window);
    PostCards();
    MessageBoxScript script;
    const auto lines = Run<TUpresneni204Dlg>(window, 1370, [](TUpresneni204Dlg* d) {
        EXPECT_EQ(d->Cena->Boxes().size(), 3u);  // A, B and the calculation price
        // Index 1 is the choice that prints the heading with "bez DPH", which is checked below.
        d->CenyUvedeny->SetItemIndex(1);
        // With the third box off only A and B remain, so neither the calculation price heading nor
        // the margin column may appear.
        d->Cena->Boxes()[2]->setChecked(false);
    });
    const std::string all = testing::Joined(lines);
    EXPECT_NE(all.find("C E N Í K   Z B O Ž Í   bez DPH"), std::string::npos) << all;
    EXPECT_NE(all.find("SKLAD: 001"), std::string::npos) << all;
    EXPECT_NE(all.find("SKLAD: 002"), std::string::npos) << all;
    EXPECT_NE(all.find("      cena A      cena B"), std::string::npos) << all;
    EXPECT_EQ(all.find("kalkulační"), std::string::npos) << all;
    EXPECT_EQ(all.find("% marže"), std::string::npos) << all;
    EXPECT_NE(LineOf(lines, "Sroub M6").find("20.00       15.00"), std::string::npos) << all;
    EXPECT_NE(LineOf(lines, "Podlozka 8").find("80.00       70.00"), std::string::npos) << all;
    EXPECT_FALSE(Has(lines, "Bez ceny")) << "not in the price list";
    // The script collects the message boxes raised while it exists. None is expected here, so each
    // one fails the test and shows its text.
    for (const auto& box : script.Boxes()) ADD_FAILURE() << box.text;
}

TEST_F(ReportExportEntriesTest, GoodsOfferWithDiscountsAndItsFooter) {
    THlavni window;
    Start(window);
    PostCards();  // 120 of 01/001 is sold out
    testing::WriteFileBytes(HostPath(OfferFooterFileName()), "Tesime se na Vasi objednavku.\r\n");
    MessageBoxScript script;
    // One row per run of the offer. The expected price follows from level A at 20: 5 % off gives
    // 19.00, 10 % gives 18.00 and 3 % gives 19.40. With three discounts, as in the last row, the
    // order column is no longer expected.
    struct Case {
        const char* discounts[3];
        bool bothLevels;
        const char* head;  // in the head lines
        const char* line;  // in the line of Sroub M6 (prices of level A: 20)
        bool orderColumn;
    } cases[] = {
        {{"", "", ""}, true, "Ceny uvedeny bez DPH", "20.00       15.00", true},
        {{"0", "5", "10"}, false, " --- Sleva  5.0% --- --- Sleva 10.0% ---", "19.00", true},
        {{"10", "", ""}, false, " ------- Sleva 10.0% ---------", "18.00", true},
        {{"1", "2", "3"}, false, " --- Sleva  3.0% ---", "19.40", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.head);
        const auto lines = Run<TUpresniCeny204Dlg>(window, 1380, [&c](TUpresniCeny204Dlg* d) {
            d->CenyUvedeny->SetItemIndex(1);
            // The discount rows need level B switched off, since a discount combined with two
            // levels is refused, as the end of this test shows.
            if (!c.bothLevels) d->Ceny->Boxes()[1]->setChecked(false);
            // All three fields are written in every case, the empty ones too, so the result does
            // not depend on what the dialog held when it opened.
            for (int i = 0; i < 3; ++i) d->Sleva[i]->ShowText(c.discounts[i]);
        });
        const std::string all = testing::Joined(lines);
        EXPECT_NE(all.find("N A B Í D K A   Z B O Ž Í"), std::string::npos) << all;
        EXPECT_NE(all.find(c.head), std::string::npos) << all;
        const std::string screw = LineOf(lines, "Sroub M6");
        EXPECT_NE(screw.find(c.line), std::string::npos) << all;
        if (c.orderColumn)
            EXPECT_TRUE(screw.ends_with("__")) << "the order column ruled\n" << screw;
        // The footer says "objednavku" without the accent, so it cannot be mistaken for the column
        // heading searched for here.
        EXPECT_EQ(all.find("objednávka") != std::string::npos, c.orderColumn) << all;
        EXPECT_FALSE(Has(lines, "Matice M6")) << "a zero balance is never offered";
        // Podlozka 8 lies in the second warehouse, so this position also shows that the footer is
        // not printed between the warehouses.
        const std::size_t footer = all.find("Tesime se na Vasi objednavku.");
        EXPECT_NE(footer, std::string::npos) << all;
        EXPECT_GT(footer, all.find("Podlozka 8")) << "after the last item";
    }
    // A discount asks for one price level only.
    testing::OnNextModalOf<TUpresniCeny204Dlg>([](TUpresniCeny204Dlg* d) {
        // The price levels are left as the dialog opens them, and the refusal checked below
        // depends on both being selected.
        d->Sleva[0]->ShowText("5");
        QTest::mouseClick(d->OKButton, Qt::LeftButton);
    });
    window.Dispatch(1380);
    // The same script has been collecting since before the four runs, so exactly one box also
    // proves that none of them raised a message. The assertion stops the test before the first box
    // is read from an empty list.
    ASSERT_EQ(script.Boxes().size(), 1u);
    EXPECT_NE(
        script.Boxes()[0].text.find(FileToScreen("Při požadavku slevy zadejte jen jednu cenu"_kam)),
        std::string::npos);
}

// NABIDKAZBOZI=NESTAV leaves the stock column out of the offer: neither its
// heading nor the balance (10 of Sroub M6) before the ruled order column.
TEST_F(ReportExportEntriesTest, GoodsOfferWithoutTheStockColumn) {
    for (const bool column : {true, false}) {
        SCOPED_TRACE(column);
        // The settings file is written before the window is created and started, so that the
        // start-up can pick the value up. Each pass therefore has its own window.
        testing::WriteFileBytes(HostPath(ProgramIniFileName()),
                                column ? "" : "[Global]\r\nNABIDKAZBOZI=NESTAV\r\n");
        THlavni window;
        Start(window);
        PostCards();
        MessageBoxScript script;
        const auto lines = Run<TUpresniCeny204Dlg>(window, 1380, [](TUpresniCeny204Dlg* d) {
            d->CenyUvedeny->SetItemIndex(1);
            d->Ceny->Boxes()[1]->setChecked(false);
        });
        const std::string all = testing::Joined(lines);
        EXPECT_EQ(all.find(" na skladu  objednávka") != std::string::npos, column) << all;
        // With the column the line reads price 20.00, balance 10.00, then the ruled order space.
        // The comparison with the flag checks both directions: present in the first pass, absent
        // in the second.
        EXPECT_EQ(LineOf(lines, "Sroub M6").find("20.00     10.00  __") != std::string::npos,
                  column)
            << all;
        // Without the column the ruled space follows the price directly, which shows that the
        // column's width is gone as well as its number.
        EXPECT_EQ(LineOf(lines, "Sroub M6").find("20.00  __") != std::string::npos, !column) << all;
        for (const auto& box : script.Boxes()) ADD_FAILURE() << box.text;
    }
    // The setting is global and the last pass has turned the column off, so it is switched back on
    // for the tests that follow.
    GlobalSettings.offerStockColumn = true;
}

TEST_F(ReportExportEntriesTest, TheOfferFooterIsEditedAndWrittenBack) {
    THlavni window;
    Start(window);
    testing::WriteFileBytes(HostPath(OfferFooterFileName()), "Prvni radek\r\n");
    testing::OnNextModalOf<TUpresniCeny204Dlg>([](TUpresniCeny204Dlg* d) {
        // The footer editor opens on top of the offer dialog, so its handler is queued from within
        // the outer one, before the button that opens it is clicked.
        testing::OnNextModalOf<TPatickaEdit>([](TPatickaEdit* edit) {
            EXPECT_EQ(edit->Memo->toPlainText().count(QLatin1Char('\n')), 4) << "at least 5 lines";
            edit->Memo->setPlainText(QStringLiteral("Nova paticka\nDruhy radek"));
            QTest::mouseClick(edit->OKButton, Qt::LeftButton);
        });
        QTest::mouseClick(d->Paticka, Qt::LeftButton);
        // The offer itself is cancelled, yet the new footer must be in the file: the editor's OK
        // stores it independently of the report.
        QTest::mouseClick(d->CancelButton, Qt::LeftButton);
    });
    window.Dispatch(1380);
    // The editor's text has a bare line feed and no line end after the second row; the file must
    // have a carriage return and line feed after both rows.
    EXPECT_EQ(testing::ReadFileBytes(HostPath(OfferFooterFileName())),
              "Nova paticka\r\nDruhy radek\r\n");
}

TEST_F(ReportExportEntriesTest, StartUpReadsTheCooperativeSettingsAndKeepsTheConfiguredWarehouse) {
    // Written before the window starts, because the settings checked below are read during
    // start-up.
    testing::WriteFileBytes(
        HostPath(ProgramIniFileName()),
        "[DRUZSTVO]\r\nDPHOTOVE=62:63\r\nDPPREVOD=64\r\nSKLAD=1005\r\n"
        "[PESTITEL]\r\nICO=12345678\r\nDIC=CZ12345678\r\nADR1=Zahradni 5\r\nDP=15\r\n"
        "POCETDODLI=7\r\n");
    THlavni window;
    Start(window);
    EXPECT_TRUE(BusinessConfig.cooperativeMode);
    EXPECT_EQ(BusinessConfig.cooperativeWarehouse, 1005) << "not 601 from 2005 on";
    EXPECT_EQ(BusinessConfig.cooperativeVatCashTypes, "62:63");
    EXPECT_EQ(BusinessConfig.cooperativeTransferTypes, "64");
    EXPECT_EQ(GrowerConfig.ico, "12345678");
    EXPECT_EQ(GrowerConfig.dic, "CZ12345678");
    EXPECT_EQ(GrowerConfig.address[0], "Zahradni 5");
    EXPECT_EQ(GrowerConfig.movementType, 15);
    EXPECT_EQ(GrowerConfig.deliveryNotes, 7);
    // The invoice print's partner code: the grower of the delivery note.
    InvoiceHeaderRecord header{};
    header.number = 123456;
    header.partner = 77;
    // With the grower settings loaded, the code comes from the invoice number: 123456 gives 1234,
    // its first four digits, and the partner 77 in the header is not used.
    EXPECT_EQ(CooperativePartnerCode(header), 1234);
    // Both groups of settings are globals, so they go back to their defaults and later tests do
    // not run in cooperative mode.
    BusinessConfig = {};
    GrowerConfig = {};
}

// Limits on four cards of 01/001 (stock price 10 each):
//   100  min 20, max 100, balance 10, 30 on order
//   120  min 20, no maximum, balance 5
//   130  min 5, max 50, balance 10
//   140  no minimum, max 5, balance 10
class StockLimitsTest : public ReportExportEntriesTest {
protected:
    static void PostLimits() {
        testing::UseMovementTypes({{10, 1}, {60, 0}});
        testing::PostStockLines({{1, 10, 1001, "100", 10, 100, "Sroub M6"},
                                 {1, 10, 1001, "120", 5, 50, "Matice M6"},
                                 {1, 10, 1001, "130", 10, 100, "Podlozka 6"},
                                 {1, 10, 1001, "140", 10, 100, "Hrebik 40"}});
        // The last two arguments are the minimum and the maximum; a zero means that this limit is
        // not set.
        testing::WriteCardLimits(1001, "100", 20, 100);
        testing::WriteCardLimits(1001, "120", 20, 0);
        testing::WriteCardLimits(1001, "130", 5, 50);
        testing::WriteCardLimits(1001, "140", 0, 5);
        // Of 40 pieces ordered 10 are already settled, which leaves the 30 on order that the
        // minimum list subtracts.
        testing::StoreOpenSentOrder(1, 1001, "100", 40, 10);
    }
    // The kind is 0 for the minimum list, 1 for the maximum list and 2 for both limits together.
    // The selection is 0 for the cards outside their limit and 1 for the cards that have a limit
    // set.
    static std::vector<std::string> RunLimits(THlavni& window, int kind, int selection) {
        return Run<TTiskniLimityDlg>(window, 1450, [=](TTiskniLimityDlg* d) {
            d->DruhLimitu->SetItemIndex(kind);
            d->LimPolozky->SetItemIndex(selection);
        });
    }
};

TEST_F(StockLimitsTest, TheMinimumListCountsOpenOrdersAndTheMaximumListDoesNot) {
    THlavni window;
    Start(window);
    PostLimits();
    MessageBoxScript script;
    // Item 100 is listed because its balance of 10 is below the minimum of 20. The 30 on order
    // would lift it to 40, but they only reduce the missing quantity and do not take the card off
    // the list.
    const auto minimum = RunLimits(window, 0, 0);
    const std::string all = testing::Joined(minimum);
    EXPECT_NE(all.find("Seznam podlimitních položek"), std::string::npos) << all;
    // A fragment of the heading is enough to recognise the on-order column; the same fragment must
    // be missing from the maximum list.
    EXPECT_NE(all.find("náno"), std::string::npos) << "the on-order column\n" << all;
    // 100 - 10 - 30 = 60 missing, 600.00 at the average price.
    EXPECT_NE(LineOf(minimum, "Sroub M6").find("30.00     60.00      600.00"), std::string::npos)
        << all;
    // No maximum: listed, the shortage blank.
    const std::string nut = LineOf(minimum, "Matice M6");
    // Stops here if the card is not listed, so that a missing line is not reported as a wrong
    // ending.
    ASSERT_FALSE(nut.empty()) << all;
    EXPECT_TRUE(nut.ends_with("20.00      0.00      0.00")) << "min, max, on order, no shortage\n"
                                                            << nut;
    EXPECT_FALSE(Has(minimum, "Podlozka 6")) << "above its minimum";
    EXPECT_FALSE(Has(minimum, "Hrebik 40")) << "no minimum";
    EXPECT_NE(all.find("C E L K E M :"), std::string::npos);

    const auto set = RunLimits(window, 0, 1);
    EXPECT_TRUE(Has(set, "Podlozka 6")) << "\"mají zadán limit\" lists it";
    // Balance 10 and no orders: 40 short of the maximum.
    EXPECT_NE(LineOf(set, "Podlozka 6").find("40.00      400.00"), std::string::npos)
        << testing::Joined(set);

    const auto maximum = RunLimits(window, 1, 0);
    EXPECT_EQ(testing::Joined(maximum).find("náno"), std::string::npos);
    // The balance of 10 exceeds the maximum of 5 by 5 pieces, worth 50.00 at the stock price of
    // 10.
    EXPECT_NE(LineOf(maximum, "Hrebik 40").find("5.00       50.00"), std::string::npos)
        << testing::Joined(maximum);
    // Its balance of 10 is well under the maximum of 100, so nothing is in excess.
    EXPECT_FALSE(Has(maximum, "Sroub M6"));

    const auto both = RunLimits(window, 2, 0);
    const std::string bothText = testing::Joined(both);
    EXPECT_NE(bothText.find("chybí"), std::string::npos);
    EXPECT_NE(bothText.find("přebývá"), std::string::npos);
    // No orders in this list: the shortage is maximum - balance.
    EXPECT_NE(LineOf(both, "Sroub M6").find("90.00      900.00"), std::string::npos) << bothText;
    EXPECT_TRUE(Has(both, "Hrebik 40"));
    for (const auto& box : script.Boxes()) ADD_FAILURE() << box.text;
}

// The minimum list prices a card that has an opening state at that state's
// unit price (80 / 10 = 8), not at its average price after a dearer receipt
// (200 / 20 = 10); the maximum list keeps the average price.
TEST_F(StockLimitsTest, TheMinimumListPricesACardAtItsOpeningState) {
    THlavni window;
    Start(window);
    // Type 1 serves as the opening state in this test: its line brings in 10 pieces for 80, and
    // the receipt of type 10 adds 10 more for 120.
    testing::UseMovementTypes({{1, 1}, {10, 1}});
    testing::PostStockLines(
        {{1, 1, 1001, "150", 10, 80, "Klin"}, {2, 10, 1001, "150", 10, 120, "Klin"}});
    // The balance of 20 is below the minimum of 30, so the card qualifies for the minimum list,
    // while the shortage is measured against the maximum of 50.
    testing::WriteCardLimits(1001, "150", 30, 50);
    MessageBoxScript script;
    const auto minimum = RunLimits(window, 0, 0);
    // 50 - 20 = 30 short, 240.00 at 8.
    EXPECT_NE(LineOf(minimum, "Klin").find("30.00      240.00"), std::string::npos)
        << testing::Joined(minimum);
    // The shortage is the same 30 pieces, but here they are valued at the average of 10, giving
    // 300.00 instead of 240.00.
    const auto both = RunLimits(window, 2, 1);
    EXPECT_NE(LineOf(both, "Klin").find("30.00      300.00"), std::string::npos)
        << testing::Joined(both);
    for (const auto& box : script.Boxes()) ADD_FAILURE() << box.text;
}

TEST(MarketProfitTest, CostAtTheAverageIssuePriceAndNoDivisionByZero) {
    // The last row fixes the rounding: 10 / 3 is taken as 3.33 before it is multiplied by the
    // quantity sold, so the profit on a sale of 5 is 1.67. The percentage of profit to cost, about
    // 50.15, is not rounded itself. A cost of zero gives 0 % rather than a division.
    struct Case {
        long double issuesQ, issuesV, salesQ, salesV, cost, profit, percent;
    } cases[] = {
        {4, 40, 2, 30, 20, 10, 50},  // issued at 10, sold 2 for 30
        {0, 0, 2, 30, 0, 30, 0},     // never issued: everything is profit, 0 %
        {3, 10, 0, 0, 0, 0, 0},      // no sales
        {3, 10, 1, 5, 3.33L, 1.67L, 1.67L * 100 / 3.33L},
    };
    for (const Case& c : cases) {
        const MarketProfit p = MarketProfitOf(c.issuesQ, c.issuesV, c.salesQ, c.salesV);
        // The tolerance is far smaller than a hundredth, so an average left unrounded at 3.3333
        // would fail. The casts are there because the macro compares doubles.
        EXPECT_NEAR(static_cast<double>(p.cost), static_cast<double>(c.cost), 1e-9);
        EXPECT_NEAR(static_cast<double>(p.profit), static_cast<double>(c.profit), 1e-9);
        EXPECT_NEAR(static_cast<double>(p.percent), static_cast<double>(c.percent), 1e-9);
    }
}

TEST_F(ReportExportEntriesTest, MarketPricesSetSalesAgainstTheAverageIssuePrice) {
    THlavni window;
    Start(window);
    testing::UseMovementTypes({{10, 1}, {60, 0}, {61, 4}});
    // 100: issued 2 at 10, sold 2 at 20: profit 20, 100 %. 120: sold at its price by 61 only: 100
    // %. 130: issued without sales.
    testing::PostStockLines({{1, 10, 1001, "100", 10, 100, "Sroub M6"},
                             {2, 61, 1001, "100", 2, 20, "Sroub M6"},
                             {1, 10, 1001, "130", 5, 50, "Podlozka 6"},
                             {3, 60, 1001, "130", 1, 10, "Podlozka 6"}});
    MessageBoxScript script;
    // The menu keeps "Rekapitulace tržeb" hidden: the report runs as 158 runs it.
    NextReportToFile();
    // Called directly instead of through the dispatcher, so the print dialog's handler has to be
    // queued by hand first.
    RunMarketSalesRecap(2);
    const auto lines = ReportLines();
    // The expected text further down has "20.00100.00" with no gap: the profit and percentage
    // columns are adjacent, and 100.00 fills its column completely.
    const std::string all = testing::Joined(lines);
    EXPECT_NE(all.find("Rekapitulace prodeje v tržních cenách"), std::string::npos) << all;
    // Cost 20 at the average issue price 10, revenue 40, profit 20: 100 %.
    EXPECT_NE(LineOf(lines, "Sroub M6").find("20.00    20.00        40.00       20.00100.00"),
              std::string::npos)
        << all;
    // Issued but never sold: no cost, no profit.
    EXPECT_NE(LineOf(lines, "Podlozka 6").find("0.00  0.00"), std::string::npos) << all;
    EXPECT_NE(all.find("====="), std::string::npos);
    for (const auto& box : script.Boxes()) ADD_FAILURE() << box.text;
}

std::string ReadTable(const std::string& hostPath) {
    return testing::DbfReadView(hostPath);
}

// Exports tables through the two lists that offer it, the card list and the document list, which
// share one file dialog. Each helper queues the handlers from the inside out, list first and file
// dialog within it, then posts the menu command and waits until the list is closed. The results
// are read back as text, with the field descriptions in the first line and cells separated by
// bars.
class CardExportTest : public ReportExportEntriesTest {
protected:
    // The same cards in both warehouses: the card list opens either.
    static void PostCardsToExport() {
        PostCardsToExport(1001);
        PostCardsToExport(1002);
        EnsureInvoiceMonthFile(WorkingPeriod.MonthText, WorkingPeriod.YearText2);
    }
    // Item 100 with a 25-character name and a barcode, item 120 sold out.
    static void PostCardsToExport(int warehouse) {
        // The name is 25 characters long, more than the 20 set for item names in the fixture but
        // within the table's 30, so the export must deliver it uncut. Its accents let the tests
        // tell the codings apart.
        static const std::string name = "Šroub pozinkovaný M6 x 20"_kam.str();
        testing::UseMovementTypes({{10, 1}, {60, 0}});
        // Keeps the document numbers of the warehouses apart: 1001 gives 10 and documents 11 and
        // 12, 1002 gives 20 and documents 21 and 22.
        const int n = (warehouse % 10) * 10;
        testing::PostStockLines({{n + 1, 10, warehouse, "100", 10, 100, name.c_str()},
                                 {n + 1, 10, warehouse, "120", 5, 10, "Matice M6"},
                                 {n + 2, 60, warehouse, "120", 5, 10, "Matice M6"}});
        testing::WriteSalePrices(WarehouseNumberText(warehouse), "100", {20, 15, 0, 0, 0});
    }
    // 302, then "Konverze .DBF" of the card list into the named table.
    static void ExportFromCardList(const std::string& name, int coding, bool withZero) {
        // Static so that the waiting lambdas can read the flags without a capture, and so that a
        // handler running after a timed-out wait still writes to live variables. They keep their
        // values between calls, hence the reset on the next line.
        static bool asked, closed;
        asked = closed = false;
        testing::OnNextModalOf<TDialogSklad>([=](TDialogSklad* list) {
            testing::OnNextModalOf<TSouborDBFEdi>([=](TSouborDBFEdi* d) {
                asked = true;
                EXPECT_EQ(d->RadioButtons1->ItemIndex(), 1) << "Latin 2 by default";
                d->NazevSoub->ShowText(name);
                // The tests use 1 for Latin 2 and 4 for plain letters without accents.
                d->RadioButtons1->SetItemIndex(coding);
                d->VseBtn->setChecked(withZero);
                QTest::mouseClick(d->OKButton, Qt::LeftButton);
            });
            // The file dialog runs inside this call, so the Escape that follows reaches the list
            // only once the export is over.
            list->HandleCommand(713);
            QTest::keyClick(list->ListBox, Qt::Key_Escape);
            closed = true;
        });
        PostToMainWindow(302);
        // The posted command runs from the event loop, so the helper has to wait for it; both
        // waits give up after 30 seconds.
        ASSERT_TRUE(QTest::qWaitFor([] { return closed; }, 30000));
        // The flag is set inside the list's handler, while the list may still be on the screen.
        // This second wait makes sure that no dialog is left for the caller.
        ASSERT_TRUE(
            QTest::qWaitFor([] { return QApplication::activeModalWidget() == nullptr; }, 30000));
        // Without this check a file dialog that never opened would go unnoticed, along with the
        // expectations in its handler.
        EXPECT_TRUE(asked) << "the file dialog ran";
    }
    // 101, then "Konverze do DBF" of the document list into the default
    // DATA03.DBF, put in C:\EXPORT; the table as dbfread reads it.
    static std::string ExportItemsFromDocumentList() {
        // The folder has to exist beforehand, as the export refuses a path whose folder is
        // missing.
        std::filesystem::create_directories(HostPath("C:\\EXPORT"));
        MessageBoxScript script;
        testing::OnNextModalOf<TDialogVetyA>([](TDialogVetyA* list) {
            testing::OnNextModalOf<TSouborDBFEdi>([](TSouborDBFEdi* d) {
                EXPECT_NE(d->NazevSoub->ScreenText().find("DATA03.DBF"), std::string::npos)
                    << d->NazevSoub->ScreenText();
                d->NazevSoub->ShowText("C:\\EXPORT\\DATA03.DBF");
                QTest::mouseClick(d->OKButton, Qt::LeftButton);
            });
            list->HandleCommand(1751);
            list->close();
        });
        testing::PostAndWait(101);
        for (const auto& box : script.Boxes()) ADD_FAILURE() << box.text;
        return testing::DbfReadView(HostPath("C:\\EXPORT\\DATA03.DBF"));
    }
};

TEST_F(CardExportTest, MainRoadPriceListThenTheCardsOfTheWarehouseAsATable) {
    THlavni window;
    Start(window);
    PostCardsToExport();
    {
        // The price list runs first with its dialog left as it opens, so the export afterwards is
        // checked in a window that has already printed a report.
        const auto lines = Run<TUpresneni204Dlg>(window, 1370, [](TUpresneni204Dlg*) {});
        EXPECT_TRUE(Has(lines, "20.00       15.00")) << testing::Joined(lines);
    }
    std::filesystem::create_directories(HostPath("C:\\EXPORT"));
    // The settings file starts with an empty section, so the folder entry found at the end of the
    // test can only have come from the export.
    testing::WriteFileBytes(HostPath(ProgramIniFileName()), "[Pamatovak]\r\n");
    MessageBoxScript script;
    ExportFromCardList("C:\\EXPORT\\KARTY.DBF", 1, false);
    for (const auto& box : script.Boxes()) ADD_FAILURE() << box.text;
    const std::string host = HostPath("C:\\EXPORT\\KARTY.DBF");
    const std::string table = testing::DbfReadView(host);
    // Each field is given as name, type, length and decimals. All five price levels have a column,
    // although only two are in use.
    EXPECT_NE(
        table.find(
            "SKLAD:C:5:0 IDENT:C:15:0 IDENT2:C:13:0 NAZEV:C:30:0 REGAL:N:5:0 JEDNOTKA:C:10:0 "
            "CENA_JEDN:N:10:3 KONECNE_MN:N:10:3 KONECNE_KC:N:12:3 POCATEK_MN:N:10:3 "
            "POCATEK_KC:N:12:3 PRIJEM_MN:N:10:3 PRIJEM_KC:N:12:3 VYDEJ_MN:N:10:3 VYDEJ_KC:N:12:3 "
            "CENA_A:N:10:3 CENA_B:N:10:3 CENA_C:N:10:3 CENA_D:N:10:3 CENA_E:N:10:3"),
        std::string::npos)
        << table;
    EXPECT_NE(table.find("|0000000000000|Šroub pozinkovaný M6 x 20|"), std::string::npos) << table;
    EXPECT_NE(table.find("|10.0|100.0|"), std::string::npos) << table;
    // Levels C to E were stored as zero and are written as zeros, not left empty.
    EXPECT_NE(table.find("|20.0|15.0|0.0|0.0|0.0"), std::string::npos) << table;
    EXPECT_EQ(table.find("Matice"), std::string::npos) << "a zero balance is left out\n" << table;
    // The raw bytes are needed as well, because the text view hides the coding, the padding and
    // the end mark.
    const std::string bytes = testing::ReadFileBytes(host);
    // Reading the last byte of an empty string would be undefined, so the test stops here if
    // nothing was written.
    ASSERT_FALSE(bytes.empty());
    // A dBASE file ends with the byte 1A after its last record.
    EXPECT_EQ(bytes.back(), '\x1a');
    // The nine spaces are made up of 5 that pad the 25-character name to 30 and 4 in front of the
    // zero in the five-digit REGAL field.
    EXPECT_NE(bytes.find(ConvertCP("Šroub pozinkovaný M6 x 20"_kam.str(), FileCodePage, 1) +
                         "         0"),
              std::string::npos)
        << "the name padded to 30 in Latin 2";
    // The folder is remembered for the next export.
    EXPECT_NE(testing::ReadFileBytes(HostPath(ProgramIniFileName())).find("PathDBF=C:\\EXPORT"),
              std::string::npos);
}

TEST_F(CardExportTest, ZeroBalancesOnRequestAndPlainLettersWithoutAccents) {
    THlavni window;
    Start(window);
    PostCardsToExport();
    std::filesystem::create_directories(HostPath("C:\\EXPORT"));
    ExportFromCardList("C:\\EXPORT\\KARTY.DBF", 4, true);
    const std::string table = testing::DbfReadView(HostPath("C:\\EXPORT\\KARTY.DBF"));
    EXPECT_NE(table.find("|Sroub pozinkovany M6 x 20|"), std::string::npos) << table;
    // Item 120 has a zero balance and appears only because the box for all cards was ticked; the
    // test before this one leaves it out.
    EXPECT_NE(table.find("|Matice M6|"), std::string::npos) << table;
}

TEST_F(CardExportTest, AMissingFolderIsToldAndThePreviousHookIsBack) {
    THlavni window;
    Start(window);
    PostCardsToExport();
    int before = 0;
    // A counting hook stands in for whatever was set before. The refusal must reach the user as a
    // message box without touching it, and it must be in place again afterwards.
    DbfCalls.message = [&before](std::string_view, std::int32_t) { ++before; };
    MessageBoxScript script;
    ExportFromCardList("C:\\NIKDE\\KARTY.DBF", 1, false);
    ASSERT_EQ(script.Boxes().size(), 1u);
    EXPECT_NE(script.Boxes()[0].text.find(FileToScreen("Adresář nezadán nebo neexistuje"_kam)),
              std::string::npos);
    EXPECT_EQ(before, 0);
    // The hook is called on the next line, so the test stops here if the export left it unset.
    ASSERT_TRUE(DbfCalls.message);
    DbfCalls.message("x", 99);
    EXPECT_EQ(before, 1) << "the hook set before the export is back";
    // The hook refers to a local counter, so it has to be removed before the test returns.
    DbfCalls.message = nullptr;
}

TEST_F(CardExportTest, TheDocumentListWritesTheItemTableWithItsTwentyFields) {
    THlavni window;
    Start(window);
    PostCardsToExport();
    const std::string table = ExportItemsFromDocumentList();
    // The same layout as above, name, type, length and decimals, with D for the date; the row test
    // relies on this order for its cell positions.
    EXPECT_NE(
        table.find(
            "PORADI:N:3:0 DOKLAD:N:8:0 DRUHPO:N:2:0 DODLI:N:10:0 CISFAK:N:10:0 CIF:N:4:0 DATUM:D:8:0 "
            "FAKCE:N:12:2 OBJEDN:N:8:0 KODPOL:C:15:0 NAZEV:C:30:0 MJ:C:10:0 SAZBADPH:N:2:0 "
            "REGAL:N:5:0 CENAJE:N:10:2 CENAPR:N:10:2 MNOZ:N:10:2 SLEVA:N:5:2 MD:N:6:0 DAL:N:6:0"),
        std::string::npos)
        << table;
}

// The rows of 1751: every live record of each document, the header first;
// a transfer line is followed by its receiving side; cancelled lines never.
TEST_F(CardExportTest, TheItemTableHasARowPerRecordAndTwoPerTransferLine) {
    THlavni window;
    Start(window);
    // Sets up its own movement types and document file, so the cards of the other export tests are
    // not posted here.
    testing::WriteTransferAndPurchase();
    const std::string table = ExportItemsFromDocumentList();
    // Document, movement type, name and quantity of each row.
    std::vector<std::string> rows;
    std::istringstream in(table);
    std::string line;
    std::getline(in, line);  // the fields
    while (std::getline(in, line)) {
        std::vector<std::string> f;
        std::istringstream cells(line);
        for (std::string cell; std::getline(cells, cell, '|');) f.push_back(cell);
        // Guards the cell positions used on the next line. Splitting yields no cell after a final
        // bar, so the count of 20 also requires the last field, DAL, to hold text.
        ASSERT_EQ(f.size(), 20u) << line;
        // Counted from zero, the cells are DOKLAD, DRUHPO, NAZEV and MNOZ.
        rows.push_back(f[1] + " " + f[2] + " " + f[10] + " " + f[16]);
    }
    // Document 5 has one line and gives two rows, the issue by type 80 and the receipt by type 40.
    // Document 6 gives its header with quantity 0 and the line with 2 pieces; its cancelled line
    // of 9 pieces is missing.
    EXPECT_EQ(rows, (std::vector<std::string>{"5 80 Vydej 3.0", "5 40 Prijem 3.0", "6 10 Zbozi 0.0",
                                              "6 10 Matice 2.0"}))
        << table;
}

}  // namespace
}  // namespace kavlen
