// The stock transfer to the accounting system (170) and the monthly stock
// accounting (1340) reached as a user reaches them: the main window's
// dispatcher, the transfer dialog and the print dialog answered with the
// mouse, the link file read back by a reader of the table format alone.

#include <gtest/gtest.h>

#include <QTest>
#include <filesystem>

#include "accounting/stock_link_file.h"
#include "accounting/stock_transfer.h"
#include "accounting/stock_transfer_test_support.h"
#include "app/core/data_file_names.h"
#include "app/core/program_options.h"
#include "app/core/working_period.h"
#include "app/shell/main_window.h"
#include "app/shell/main_window_test_fixture.h"
#include "base/code_page_literal.h"
#include "base/file_helpers.h"
#include "base/message_box_script.h"
#include "platform/file_variable.h"
#include "platform/host_path.h"
#include "print/report_print_dialog.h"
#include "sales/invoice_book_test_support.h"
#include "sales/invoice_list.h"
#include "stock/document_file.h"
#include "stock/document_registry.h"
#include "testing/child_process.h"
#include "testing/program_output.h"
#include "app/core/program_ini.h"
#include "app/shell/agenda_entries.h"
#include "accounting/cash_book.h"
#include "ui/choice_controls.h"
#include "ui/dialog_runner.h"
#include "base/shared_access.h"
#include <QKeyEvent>
#include <QTimer>
#include "ui/ui_test_support.h"

namespace kavlen {
namespace {

using namespace stock_transfer_test;

// Runs the real transfer and accounting commands on a small firm written to disk. A test calls
// Start, then WriteFixtureMonth, then Transfer or StockAccounting, which answer the dialogs and
// return what the user would see. The commands work on global state such as UserLetter,
// SatelliteMode and the program options, so a test that changes a global puts it back itself.
class StockTransferEntriesTest : public testing::MainWindowFirmTest {
protected:
    // The firm has to be written before the movement types, which go into its FIRMA directory.
    void SetUp() override {
        MainWindowFirmTest::SetUp();
        WriteFirm();
        // 5 sale, 10 received invoice, 30 goods to the shop, 80 transfer.
        std::ofstream out(File("FIRMA/KVC01.DAT"), std::ios::binary);
        // Pairs of movement code and characteristic; the documents of WriteFixtureMonth use codes
        // 5, 10 and 30.
        for (auto [code, characteristic] : {std::pair{5, 4}, std::pair{10, 1}, std::pair{30, 8}, std::pair{80, 0}}) {
            // Value-initialized, so the fields not set below reach the file as zeros rather than
            // stray bytes.
            MovementTypeRecord r{};
            r.code = static_cast<decltype(r.code)>(code);
            r.name = "Druh " + std::to_string(code);
            r.characteristic = static_cast<decltype(r.characteristic)>(characteristic);
            // The records are written raw, back to back and without a header, so the file's layout
            // is exactly that of MovementTypeRecord.
            out.write(reinterpret_cast<const char*>(&r), sizeof r);
        }
    }
    // The invoice list and the month's document file are global and outlive the window of a test,
    // so they are closed before the base class takes its fixture down.
    void TearDown() override {
        FreeCurrentInvoiceList();
        CloseMonthDocumentFile();
        MainWindowFirmTest::TearDown();
    }
    // Hides the base class's Start and extends it with the accounting tables, the link definition
    // and the month's invoice file that the transfer needs.
    static void Start(THlavni& window) {
        MainWindowFirmTest::Start(window);
        // With automatic backup switched off, the commands under test run without that extra step.
        SetProgramOption(kOptAutoBackup, 0);
        accounting_test::WriteAccountingTables();
        UseLinkDefinition();
        // Comes after the base Start because it takes the month and year from the global
        // WorkingPeriod.
        EnsureInvoiceMonthFile(WorkingPeriod.MonthText, WorkingPeriod.YearText2);
    }
    // The month: documents of the station's own letter and of letter "C".
    static void WriteFixtureMonth() {
        // Document 101 posts 100 and 20 from 504000 to 132000. Its second line also has a second
        // pair of accounts with md2 = 0, which must yield no entry. Document 102 carries an
        // invoiced price of 55 beside a line amount of 50, so the link file shows which of them is
        // posted: 50.
        WriteMonth(UserLetter,
                   {{.number = 101, .type = 5, .invoice = 7,
                     .lines = {{.amount = 100, .md1 = 504000, .dal1 = 132000},
                               {.amount = 20, .md1 = 504000, .dal1 = 132000, .md2 = 0, .dal2 = 388000}}},
                    {.number = 102, .type = 10, .invoice = 8, .invoicedPrice = 55,
                     .lines = {{.amount = 50, .md1 = 132000, .dal1 = 321000}}}});
        // The first pair of accounts takes the amount, 100. The second takes the difference up to
        // the sale value: 2 pieces at 70 make 140, less 100 leaves 40 between 132100 and 388000.
        WriteMonth("C", {{.number = 201, .type = 30,
                          .lines = {{.amount = 100, .md1 = 132100, .dal1 = 132000, .md2 = 132100, .dal2 = 388000,
                                     .quantity = 2, .salePrice = 70}}}});
    }
    // 170 and OK in "Převod dat do Sadvik" with the medium; the boxes shown.
    // Medium -1: the last item. `mode` 1 runs the annual recalculation's entry.
    static std::vector<std::string> Transfer(THlavni& window, int medium = 0, int mode = 0,
                                             bool* satelliteInDialog = nullptr) {
        // Has to exist before the command starts, since it collects the message boxes the command
        // raises; their texts are the result of this helper.
        MessageBoxScript script;
        bool shown = false;
        // Registered before the command runs, because the modal dialog holds up the command until
        // it is answered.
        testing::OnNextModalOf<TDialogSpoj>([&](TDialogSpoj* dialog) {
            shown = true;
            // Sampled while the dialog is open, because a run for a site can switch SatelliteMode
            // on only for its own duration.
            if (satelliteInDialog) *satelliteInDialog = SatelliteMode;
            // Item indexes start at 0, so the last medium is Count() - 1.
            dialog->ZapsatNa->SetItemIndex(medium < 0 ? dialog->ZapsatNa->Count() - 1 : medium);
            QTest::mouseClick(dialog->OKButton, Qt::LeftButton);
        });
        DocumentsChanged = false;
        // Mode 0 goes through the main window's dispatcher as a menu choice does; other modes call
        // the transfer directly, without the window.
        if (mode == 0)
            window.Dispatch(170);
        else
            RunAccountingTransfer(mode);
        // Without this check a command that never opened its dialog could pass as one that merely
        // raised no boxes.
        EXPECT_TRUE(shown);
        std::vector<std::string> texts;
        for (const auto& box : script.Boxes()) texts.push_back(box.text);
        return texts;
    }
    // 1340 into a text file: its lines.
    static std::vector<std::string> StockAccounting(THlavni& window) {
        std::filesystem::create_directories(HostPath("C:\\OUT"));
        // An earlier report is deleted first, so the lines read back at the end can only come from
        // this run.
        std::filesystem::remove(HostPath("C:\\OUT\\VYUCT.TXT"));
        // Two dialogs are nested: choosing file output makes OK ask for a file name. The handler
        // for the inner dialog is therefore registered inside the outer one, before the click that
        // opens it.
        testing::OnNextModalOf<TTiskSestavy>([&](TTiskSestavy* dialog) {
            dialog->Vystup->SetItemIndex(kOutputFile);
            testing::OnNextModalOf<TNameOfFileDlg>([](TNameOfFileDlg* files) {
                files->NazevSoub->ShowText("C:\\OUT\\VYUCT.TXT");
                QTest::mouseClick(files->OKButton, Qt::LeftButton);
            });
            QTest::mouseClick(dialog->OKButton, Qt::LeftButton);
        });
        // Returns only after both dialogs have been answered, so the report can be read right
        // after it.
        window.Dispatch(1340);
        return testing::ReportFileLines(HostPath("C:\\OUT\\VYUCT.TXT"));
    }
};

// Follows the same month through both commands: first the single entries in the link file, then
// the sums per account that 1340 prints from the documents.
TEST_F(StockTransferEntriesTest, TheMonthOfTwoLettersGoesIntoTheLinkFileAnd1340PrintsItsSums) {
    THlavni window;
    Start(window);
    const std::string own = UserLetter;
    // If the station's own letter were "C", both WriteMonth calls would write for the same letter
    // and the test would no longer cover two.
    ASSERT_NE(own, "C");
    WriteFixtureMonth();
    std::filesystem::create_directories(HostPath(AccountingDataDirectory));
    // Leaves foreign content at the link file's path; the exact comparison below passes only if
    // the transfer replaces it rather than appending.
    std::ofstream(HostPath(LinkFilePath()), std::ios::binary) << "the previous month's run";

    // The month has no invoices: the KOF step says so, the link file stands.
    const auto boxes = Transfer(window);
    // The count covers both boxes, but only the second one's text is fixed here.
    ASSERT_EQ(boxes.size(), 2u);
    EXPECT_EQ(boxes[1], "Při zápisu do KOF se objevily chyby."_win.str());
    // The transfer covers documents of another letter too, so the station's own letter must be in
    // force again afterwards.
    EXPECT_EQ(UserLetter, own);
    // The work file must not stay behind once the link file is finished.
    EXPECT_FALSE(FileFound(LinkFileWorkPath()));
    // Each posting gives two mirrored rows, one per account: the amount stands as debit in the
    // first and as credit in the second. Five postings therefore make ten rows.
    const std::vector<std::string> expected = {
        "101|5|504000|132000|100.00|0.00", "101|5|132000|504000|0.00|100.00",
        "101|5|504000|132000|20.00|0.00",  "101|5|132000|504000|0.00|20.00",
        "102|10|132000|321000|50.00|0.00", "102|10|321000|132000|0.00|50.00",
        "201|30|132100|132000|100.00|0.00", "201|30|132000|132100|0.00|100.00",
        "201|30|132100|388000|40.00|0.00", "201|30|388000|132100|0.00|40.00",
    };
    // The letters name the columns in the order of the expected text: document number, movement
    // type, account, opposite account, debit and credit.
    EXPECT_EQ(ReadLinkFile("CD|KS|MD|DL|KM|KD"), expected);
    // The digits are the year and month of the period: 26 and 03.
    EXPECT_EQ(LinkFileName(), "SPKV2603.RDA");

    // 1340: one line per account with the same sums, ascending.
    const std::vector<std::string> lines = StockAccounting(window);
    const std::string all = testing::Joined(lines);
    // Account 132000 has 50 in debit from document 102 and 100 + 20 + 100 = 220 in credit from
    // documents 101 and 201. Account 132100 gathers 100 + 40 = 140, and 504000 gathers 100 + 20 =
    // 120.
    for (const char* line : {" 132000         50.00        220.00", " 132100        140.00          0.00",
                             " 321000          0.00         50.00", " 388000          0.00         40.00",
                             " 504000        120.00          0.00"})
        EXPECT_NE(all.find(line), std::string::npos) << line << "\n" << all;
    // The order is sampled on two accounts only, the second-highest sum of digits playing no part:
    // 132000 has to be printed before 504000.
    EXPECT_LT(all.find(" 132000 "), all.find(" 504000 "));
    // The totals must balance: 50 + 140 + 120 in debit and 220 + 50 + 40 in credit both give 310.
    EXPECT_NE(all.find("               310.00        310.00"), std::string::npos) << all;
}

// Covers the folder medium: the old archive goes, the new one holds the link file alone, and the
// unpacked link file remains in the accounting directory.
TEST_F(StockTransferEntriesTest, ATransferFolderHoldsOnlyTheNewPackedLinkFile) {
    THlavni window;
    Start(window);
    WriteFixtureMonth();
    // The transfer folder of PRENOSUCTO, a satellite's medium, with last year's packed link file.
    const std::string folder = DataDirectory + "\\PRENOS";
    std::filesystem::create_directories(HostPath(folder));
    std::ofstream(HostPath(folder + "\\SPKV2512.ZIP"), std::ios::binary) << "old";
    // The folder is offered only with these settings in force, so they are set before the dialog
    // opens.
    SatelliteMode = true;
    GlobalSettings.accountingTransferByNet = true;
    GlobalSettings.accountingTransferPath = folder;
    // Medium -1 picks the last item of the list, which is the transfer folder here.
    const auto boxes = Transfer(window, -1);
    // Globals outlive the test, so they are put back before the checks and later tests start from
    // the usual settings.
    SatelliteMode = false;
    GlobalSettings.accountingTransferByNet = false;
    GlobalSettings.accountingTransferPath.clear();
    EXPECT_FALSE(std::filesystem::exists(HostPath(folder + "\\SPKV2512.ZIP")));
    int code = -1;
    // zipinfo -1 prints one member name per line, so comparing the whole output also proves that
    // the archive has no second member.
    const std::string names =
        testing::ProgramOutput({"zipinfo", "-1", HostPath(folder + "\\SPKV2603.ZIP")}, &code);
    EXPECT_EQ(code, 0) << names;
    EXPECT_EQ(names, "SPKV2603.RDA\n");
    EXPECT_TRUE(FileFound(LinkFilePath())) << "the link file stays in the accounting directory too";
    EXPECT_EQ(boxes.size(), 2u) << "no invoices for KOF, nothing else";
}

// Mode 1 has to write the same ten rows as an ordinary transfer, but raise no boxes and leave
// KOF.RDA as it was.
TEST_F(StockTransferEntriesTest, TheAnnualRecalculationsRunWritesOnlyTheLinkFile) {
    THlavni window;
    Start(window);
    WriteFixtureMonth();
    const std::string kof = FinancialDir() + "KOF.RDA";
    // Taken before the run, so the comparison at the end notices even a change that keeps the
    // file's size.
    const std::string kofBefore = FileBytes(kof);
    SiteCode = "515";
    bool satellite = false;
    const auto boxes = Transfer(window, 0, 1, &satellite);
    SiteCode.clear();
    EXPECT_TRUE(satellite) << "site 515 transfers as a satellite while the dialog is open";
    // The satellite state belongs to the run only and must be gone when the transfer returns.
    EXPECT_FALSE(SatelliteMode);
    // An ordinary transfer of this month raises two boxes, as the first test shows; here the KOF
    // step and its message are absent.
    EXPECT_TRUE(boxes.empty());
    EXPECT_EQ(ReadLinkFile("CD").size(), 10u);
    EXPECT_EQ(FileBytes(kof), kofBefore);
}

// With the option set, 170 has to return before its dialog, so no handler is registered for one.
TEST_F(StockTransferEntriesTest, OptionTwoWritesNothing) {
    THlavni window;
    Start(window);
    WriteFixtureMonth();
    SetProgramOption(kOptNoAccountingTransfer, 1);
    window.Dispatch(170);  // a dialog would stop the test here
    SetProgramOption(kOptNoAccountingTransfer, 0);
    // The month does hold documents, so a missing link file means the option stopped the transfer,
    // not that there was nothing to write.
    EXPECT_FALSE(FileFound(LinkFilePath()));
}

}  // namespace
}  // namespace kavlen
