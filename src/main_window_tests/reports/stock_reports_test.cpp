// The stock-status reports reached through the main window's dispatcher, as
// a user reaches them from "Sestavy" and from the card list.

#include <gtest/gtest.h>

#include <QListView>
#include <QTest>
#include <filesystem>
#include <memory>
#include <regex>

#include "base/messages/message_box.h"
#include "base/messages/message_box_script.h"
#include "base/text/code_page.h"
#include "base/text/code_page_literal.h"
#include "core/param_sections.h"
#include "core/program/item_keys.h"
#include "core/program/program_options.h"
#include "core/program/working_period.h"
#include "core/program_ini.h"
#include "main_window_tests/support/stock_report_test_support.h"
#include "print/channel/windows_printer.h"
#include "print/report_print_dialog.h"
#include "reports/stock/inventory_report.h"
#include "reports/stock/stock_list_report.h"
#include "sales/invoices/invoice_list.h"
#include "shell/main_window_test_fixture.h"
#include "stock/documents/document_registry.h"
#include "testing/program_output.h"
#include "testing/temp_dir.h"
#include "ui/dialogs/choice_controls.h"
#include "ui/dialogs/input_field.h"
#include "ui/screen/ui_test_support.h"
#include "windows/reports/stock/inventory_list.h"
#include "windows/reports/stock/stock_list_entry.h"
#include "windows/sales/invoice_reports/invoice_book_test_support.h"
#include "windows/stock/cards/stock_card_list.h"

namespace kavlen {
namespace {

// Runs stock-status reports through the main window and compares their text with stored golden
// files or expected headings. A test starts the window, posts a small fixed set of movements over
// two warehouses, and then RunToFile registers the print dialog's handler, dispatches the report's
// tag and reads the file back. Dialogs that come before the print dialog need their own handlers
// registered before that call. The report configuration is global and is reset after each test,
// before the base fixture is taken down.
class StockReportEntriesTest : public testing::MainWindowFirmTest {
protected:
    void SetUp() override {
        MainWindowFirmTest::SetUp();
        WriteFirm(2);
    }
    void TearDown() override {
        StockReportConfig = {};
        CloseMonthDocumentFile();
        MainWindowFirmTest::TearDown();
    }
    // Alphanumeric item keys shown in ten places, names of 20: the balance
    // list keeps its receipts and issues columns.
    static void UseNarrowItems() {
        ItemKeyConfig.overrideKeyType = 2;
        WorkingPeriod.ItemKeyType = 2;
        ItemKeyConfig.itemCodeMask = "$$$$$$$$$$";
        ItemKeyConfig.itemNameLength = 20;
    }
    // Two warehouses with receipts, issues and an invoiced issue.
    static void PostMainRoad() {
        // Warehouse 1 ends with 10 - 4 - 2 = 4 of item 100 worth 40 and 5 of item 120 worth 10;
        // warehouse 2 with 3 of item 100 worth 36 and 1 of item 250 worth 50. Receipts come to
        // 246, issues to 110 and the balance to 136. Changing a line here changes the golden texts
        // and the amounts the tests look for.
        testing::UseMovementTypes({{10, 1}, {60, 0}, {61, 4}});
        testing::PostStockLines({{1, 10, 1001, "100", 10, 100, "Sroub M6"},
                                 {1, 10, 1001, "120", 5, 10, "Matice M6"},
                                 {2, 60, 1001, "100", 4, 40, "Sroub M6"},
                                 {3, 61, 1001, "100", 2, 20, "Sroub M6"},
                                 {4, 10, 1002, "100", 3, 36, "Sroub M6"},
                                 {4, 10, 1002, "250", 2, 100, "Podlozka 8"},
                                 {5, 60, 1002, "250", 1, 50, "Podlozka 8"}});
    }
    // The next print dialog sends the report to a text file.
    static void NextReportToFile(const std::string& name) {
        std::filesystem::create_directories(HostPath("C:\\OUT"));
        // The old file is removed first, so a file found afterwards was written by this run and
        // not by an earlier report of the same name.
        std::filesystem::remove(HostPath(name));
        testing::OnNextModalOf<TTiskSestavy>([name](TTiskSestavy* dialog) {
            dialog->Vystup->SetItemIndex(kOutputFile);
            // Choosing file output brings up a second dialog for the name. Its handler is
            // registered inside the first one, before the click on OK that opens it. The name is
            // captured by value because both handlers run after this function has returned.
            testing::OnNextModalOf<TNameOfFileDlg>([name](TNameOfFileDlg* files) {
                files->NazevSoub->ShowText(name);
                QTest::mouseClick(files->OKButton, Qt::LeftButton);
            });
            QTest::mouseClick(dialog->OKButton, Qt::LeftButton);
        });
    }
    // The golden text of testdata/stock_reports (the print date as DD.MM.YYYY).
    static std::string Golden(const std::string& name) {
        return testing::ReadFileBytes(std::string(KAVLEN_TEST_DATA_DIR) + "/stock_reports/" + name);
    }
    // The lines with the page header's print date as in the golden texts.
    static std::string Undated(const std::vector<std::string>& lines) {
        // The date is replaced just where spaces and "list:" follow it, so "05.04.2026   list:"
        // becomes "DD.MM.YYYY   list:". Dates elsewhere, such as the day a report is made up to,
        // stay and are still compared.
        static const std::regex date(R"(\d\d\.\d\d\.\d\d\d\d( +list:))");
        std::string all;
        for (const std::string& line : lines)
            all += std::regex_replace(line, date, "DD.MM.YYYY$1") + "\n";
        return all;
    }
    // Returns the lines of the report just run. The file is read straight after the dispatch, so
    // this suits commands that finish their report before returning.
    static std::vector<std::string> RunToFile(THlavni& window, int tag) {
        NextReportToFile("C:\\OUT\\SESTAVA.TXT");
        window.Dispatch(tag);
        return testing::ReportFileLines(HostPath("C:\\OUT\\SESTAVA.TXT"));
    }
};

TEST_F(StockReportEntriesTest, BalanceListOverTwoWarehouses) {
    THlavni window;
    Start(window);
    UseNarrowItems();
    PostMainRoad();
    MessageBoxScript script;
    // Each card's price, balance, receipts and issues, the warehouse and the report totals.
    EXPECT_EQ(Undated(RunToFile(window, 1300)), Golden("balance_list_1300.txt"));
    for (const auto& box : script.Boxes()) ADD_FAILURE() << box.text;
    // The same report on the PDF printer.
    const std::string pdf = File("zustatky.pdf");
    SelectPdfPrinter(pdf);
    // The handler used up by the first run is not reused, so a new one is registered, this time
    // choosing the printer.
    testing::OnNextModalOf<TTiskSestavy>([](TTiskSestavy* dialog) {
        dialog->Vystup->SetItemIndex(kOutputPrinter);
        QTest::mouseClick(dialog->OKButton, Qt::LeftButton);
    });
    window.Dispatch(1300);
    ASSERT_TRUE(std::filesystem::exists(pdf));
    const std::string text =
        testing::ProgramOutput({"pdftotext", "-enc", "UTF-8", "-layout", pdf, "-"});
    // The amounts are the totals over both warehouses: receipts 246.00, issues 110.00 and the
    // balance 136.00.
    for (const char* expected : {"SKLAD: 001", "SKLAD: 002", "Sroub M6", "Podlozka 8",
                                 "Sklad CELKEM:", "CELKEM:", "246.00", "110.00", "136.00"})
        EXPECT_NE(text.find(expected), std::string::npos) << expected << "\n" << text;
}

// Starts the report from inside the open card list, so the command is run while the list's modal
// loop is still active.
TEST_F(StockReportEntriesTest, TheCardListOfTheSecondWarehousePrintsItsAccountingStockValue) {
    THlavni window;
    Start(window);
    UseNarrowItems();
    PostMainRoad();
    EnsureInvoiceMonthFile(WorkingPeriod.MonthText, WorkingPeriod.YearText2);
    MessageBoxScript script;
    std::string warehouse;
    testing::OnNextModalOf<TDialogSklad>([&](TDialogSklad* list) {
        // The warehouse is copied while the list is open, since that is the moment the report is
        // asked for.
        warehouse = CurrentWarehouse;
        NextReportToFile("C:\\OUT\\UCETNI.TXT");
        list->HandleCommand(213);
        // The command is posted, not run on the spot, so the handler waits, with events being
        // processed, until the report file appears.
        EXPECT_TRUE(QTest::qWaitFor(
            [] { return std::filesystem::exists(HostPath("C:\\OUT\\UCETNI.TXT")); }, 20000));
        // The file can appear before the report has ended, so a little more time is given before
        // Escape closes the list.
        QTest::qWait(100);
        QTest::keyClick(list->ListBox, Qt::Key_Escape);
    });
    // The tag is cleared before posting, so a value other than 0 later shows that a command was
    // really dispatched.
    LastDispatchedTag = 0;
    PostToMainWindow(302);
    // 213, posted from inside the list, is dispatched while the list runs.
    ASSERT_TRUE(QTest::qWaitFor([] { return LastDispatchedTag != 0; }, 20000));
    // The test goes on once no modal window is left, which means the card list has closed and the
    // report file can be read.
    ASSERT_TRUE(
        QTest::qWaitFor([] { return QApplication::activeModalWidget() == nullptr; }, 30000));
    EXPECT_EQ(warehouse, "01/002");
    EXPECT_EQ(Undated(testing::ReportFileLines(HostPath("C:\\OUT\\UCETNI.TXT"))),
              Golden("account_stock_213.txt"));
    for (const auto& box : script.Boxes()) ADD_FAILURE() << box.text;
}

TEST_F(StockReportEntriesTest, EveryMenuCommandOfTheStockStatusRunsItsReport) {
    THlavni window;
    Start(window);
    UseNarrowItems();
    PostMainRoad();
    // One row per menu command. An empty expected text skips the heading check, and the last field
    // tells whether the item names must appear or must be absent.
    struct Case {
        int tag;
        const char* expected;  // empty: an empty report
        bool items;            // the report lists items
    } cases[] = {
        {189, "P O Č Á T E Č N Í   S T A V", true},  // the card list's opening state
        {181, "Z Ů S T A T K O V Á   S O U P I S K A", true},
        {388, " sklad ", true},  // by items: the warehouse column
        {1301, "", false},       // everything moved in March: nothing before 1 January
        {1330, "Ú Č E T N Í   S T A V   Z Á S O B", false},
        {1350, "I N V E N T U R N Í   S E Z N A M   Z Á S O B   k 31.03.2026", true},
        {417, "Z Á S O B   k 31.12.2025", true},
        {183, "I N V E N T U R N Í", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.tag);
        MessageBoxScript script;
        // This report asks for a number of months, so the answer is queued before the run.
        if (c.tag == 1301) script.AnswerInput(kResultOk, "3");
        const std::string all = testing::Joined(RunToFile(window, c.tag));
        // RunToFile removes the old file first, so its presence proves this run printed. For 1301,
        // where no heading is checked, this is the main sign that the report ran.
        EXPECT_TRUE(std::filesystem::exists(HostPath("C:\\OUT\\SESTAVA.TXT")))
            << "the print dialog ran";
        if (*c.expected != 0) EXPECT_NE(all.find(c.expected), std::string::npos) << all;
        // Compares both ways: the item's name must be there when items are listed and must be
        // missing when they are not.
        EXPECT_EQ(all.find("Sroub M6") != std::string::npos, c.items) << all;
        for (const auto& box : script.Boxes()) ADD_FAILURE() << box.text;
        if (c.tag == 1301) {
            // Exactly one question is expected, and its text is compared after conversion to the
            // screen's encoding.
            ASSERT_EQ(script.InputBoxes().size(), 1u);
            EXPECT_EQ(script.InputBoxes()[0].prompt,
                      FileToScreen("Počet měsíců, kdy nebyl proveden výdej"_kam));
        }
    }
}

TEST_F(StockReportEntriesTest, TheBalanceListAsksForAPriceOnlyWithoutTransferAndWithPriceLevels) {
    THlavni window;
    Start(window);
    UseNarrowItems();
    PostMainRoad();
    for (bool offered : {false, true}) {
        SCOPED_TRACE(offered);
        SetProgramOption(kOptNoAccountingTransfer, offered ? 1 : 0);
        // Two price levels are set in both passes, so the option is the one thing that differs
        // between them. The dialog then offers three choices.
        Ks3ParConfig.salesPriceLevels = 2;
        bool asked = false;
        if (offered) {
            testing::OnNextModalOf<TSelekceCenyDlg>([&](TSelekceCenyDlg* d) {
                asked = true;
                EXPECT_EQ(d->Cena->Count(), 3);
                QTest::mouseClick(d->OKButton, Qt::LeftButton);
            });
        }
        RunToFile(window, 1300);
        EXPECT_EQ(asked, offered);
    }
}

// The setting hides balances in the stock-taking list, and the dialog lets the user show them for
// a single run.
TEST_F(StockReportEntriesTest, HiddenBalancesAreShownForOneRunOnRequestAndHiddenAgainAfter) {
    THlavni window;
    Start(window);
    UseNarrowItems();
    PostMainRoad();
    GlobalSettings.stockTakingNoBalances = true;
    testing::OnNextModalOf<TTriHleDlg>([](TTriHleDlg* d) {
        EXPECT_TRUE(d->Zustatek->isVisible());
        d->Zustatek->SetItemIndex(1);  // "ANO"
        QTest::mouseClick(d->OKButton, Qt::LeftButton);
    });
    const auto lines = RunToFile(window, 1350);
    // The first line for this item is in warehouse 1, where 10 - 4 - 2 leaves 4.00; with balances
    // hidden the figure would not be printed.
    EXPECT_NE(testing::LineOf(lines, "Sroub M6").find("4.00"), std::string::npos)
        << testing::Joined(lines);
    // The run may lift the setting for itself, but it has to leave it on afterwards, or the next
    // list would show balances without being asked.
    EXPECT_TRUE(GlobalSettings.stockTakingNoBalances) << "restored after the run";
    // The flag is global, so the test turns it off again for those that follow.
    GlobalSettings.stockTakingNoBalances = false;
}

}  // namespace
}  // namespace kavlen
