// The invoice reports reached through the main window's dispatcher, as a user
// reaches them from the menu.

#include "app/shell/invoice_report_entries.h"

#include <gtest/gtest.h>

#include <QTest>
#include <filesystem>

#include "app/core/param_files.h"
#include "app/shell/main_window_test_fixture.h"
#include "app/shell/period_dialogs.h"
#include "print/report_print_dialog.h"
#include "print/text_preview.h"
#include "sales/invoice_book_test_support.h"
#include "sales/issued_invoice_book.h"
#include "ui/choice_controls.h"
#include "ui/input_field.h"
#include "ui/ui_test_support.h"

namespace kavlen {
namespace {

// Drives the invoice book and its layout dialog by command number. Every modal dialog blocks
// inside Dispatch, so its answer has to be queued before the command is sent.
class InvoiceReportEntriesTest : public testing::MainWindowFirmTest {
protected:
    void SetUp() override {
        MainWindowFirmTest::SetUp();
        WriteFirm();
    }
    void TearDown() override {
        // The invoice list and the month's document file are global, so they are let go here,
        // before the base fixture takes the firm down, and the next test starts without them.
        FreeCurrentInvoiceList();
        CloseMonthDocumentFile();
        MainWindowFirmTest::TearDown();
    }
    // March under stations "0" and "B", February only under "B".
    static void WriteInvoices() {
        std::filesystem::create_directories(HostPath(WorkingPeriod.YearDataDir));
        const DateNum d5 = EncodeDateNum(5, 3, 2026), feb = EncodeDateNum(20, 2, 2026);
        // Three invoices spread over two months and two stations: a book that counts three has
        // read both months and both stations' files.
        testing::WriteInvoices("0", "03", {{.number = 101, .customer = 7, .issue = d5, .items = {{1001, 100}}}});
        testing::WriteInvoices("B", "03", {{.number = 201, .customer = 9, .issue = d5, .form = 1, .items = {{1001, 200}}}});
        testing::WriteInvoices("B", "02", {{.number = 150, .customer = 9, .issue = feb, .items = {{1001, 1000}}}});
    }
    // The next month choice answered with February and March.
    static void ChooseFebruaryAndMarch() {
        testing::OnNextModalOf<TMesiceDlg>([](TMesiceDlg* months) {
            // Bit 0 is January, so 0b110 stands for months 2 and 3.
            months->SetMonthSet(0b110);
            QTest::mouseClick(months->OKButton, Qt::LeftButton);
        });
    }
};

TEST_F(InvoiceReportEntriesTest, TheBookInEveryOrderRunsOverTwoMonthsIntoThePreviewAndATextFile) {
    THlavni window;
    Start(window);
    const std::string own = UserLetter;
    WriteInvoices();
    // Each order is printed twice, and the month choice is queued anew for each print, because a
    // queued answer serves one dialog only.
    for (int tag = 350; tag <= 353; ++tag) {
        SCOPED_TRACE(tag);
        // The preview.
        int previewLines = 0;
        // It starts at zero for each order, so a preview that never opens fails the line count
        // below instead of passing on the figure of the order before.
        ChooseFebruaryAndMarch();
        testing::OnNextModalOf<TTiskSestavy>([&](TTiskSestavy* dialog) {
            dialog->Vystup->SetItemIndex(kOutputScreen);
            testing::OnNextModalOf<TViewText>([&](TViewText* view) {
                previewLines = view->LineCount();
                view->reject();
            });
            QTest::mouseClick(dialog->OKButton, Qt::LeftButton);
        });
        window.Dispatch(tag);
        EXPECT_GT(previewLines, 10);
        // A text file.
        ChooseFebruaryAndMarch();
        // The file name dialog comes up from within the print dialog, so its answer is queued
        // there, ahead of the click on OK that leads to it.
        testing::OnNextModalOf<TTiskSestavy>([&](TTiskSestavy* dialog) {
            dialog->Vystup->SetItemIndex(kOutputFile);
            testing::OnNextModalOf<TNameOfFileDlg>([](TNameOfFileDlg* files) {
                files->NazevSoub->ShowText("C:\\OUT\\KOF.TXT");
                QTest::mouseClick(files->OKButton, Qt::LeftButton);
            });
            QTest::mouseClick(dialog->OKButton, Qt::LeftButton);
        });
        // The answers above are only waiting at this point. They run inside Dispatch, so the
        // folder is in place before the report is written.
        std::filesystem::create_directories(HostPath("C:\\OUT"));
        window.Dispatch(tag);
        const auto lines = testing::ReportFileLines(HostPath("C:\\OUT\\KOF.TXT"));
        const std::string all = testing::Joined(lines);
        EXPECT_NE(all.find("Celkem 3 faktur"), std::string::npos) << all;
        for (const char* number : {"101", "150", "201"}) EXPECT_NE(all.find(number), std::string::npos) << number;
        // Both directions are checked: the line has to stand in orders 350 and 353 and has to be
        // absent from 351 and 352.
        EXPECT_EQ(all.find("z toho: bez") != std::string::npos, tag == 350 || tag == 353) << all;
    }
    EXPECT_EQ(UserLetter, own) << "the station's own letter is back";
}

TEST_F(InvoiceReportEntriesTest, TheReportLookStoresTheTextColumnBitInTheParameterFile) {
    THlavni window;
    Start(window);
    // The passes depend on each other. The first expects the dialog to open at 0 and stores 1, the
    // second expects that 1 and stores 0, so it also proves that the dialog reads the stored value
    // back.
    for (int choice : {1, 0}) {
        int preset = -1;
        testing::OnNextModalOf<TNastavVzhledDlg>([&](TNastavVzhledDlg* dialog) {
            preset = dialog->TisknoutNaSestave->ItemIndex();
            dialog->TisknoutNaSestave->SetItemIndex(choice);
            QTest::mouseClick(dialog->OKButton, Qt::LeftButton);
        });
        window.Dispatch(433);
        EXPECT_EQ(preset, 1 - choice);
        ASSERT_TRUE(LockParamFile());  // read again from the file
        // Only bit 0 is compared, so whatever the other bits of the word hold does not matter
        // here.
        EXPECT_EQ(ParamRecord().invoiceDiscountWord & 1, choice);
        ReleaseParamFile();
        EXPECT_EQ(KofBookReport(0, 4).Width, choice == 1 ? 130 : 120);
    }
}

}  // namespace
}  // namespace kavlen
