// The stock and supplier reports reached through the main window as a user
// reaches them: each command opens its dialog and prints or writes.

#include <gtest/gtest.h>

#include <QComboBox>
#include <QLabel>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QTest>
#include <filesystem>

#include "base/messages/message_box_script.h"
#include "base/text/code_page.h"
#include "base/text/code_page_literal.h"
#include "core/param_files.h"
#include "core/program/working_period.h"
#include "print/report_print_dialog.h"
#include "print/text_preview.h"
#include "sales/invoices/invoice_list.h"
#include "shell/command_dispatcher.h"
#include "shell/main_window_test_fixture.h"
#include "testing/program_output.h"
#include "testing/temp_dir.h"
#include "ui/dialogs/choice_controls.h"
#include "ui/dialogs/input_field.h"
#include "ui/month_choice.h"
#include "ui/removable_location.h"
#include "ui/screen/english_test_support.h"
#include "ui/screen/ui_test_support.h"
#include "windows/reports/analyses/beverage_supplier_files.h"
#include "windows/reports/analyses/feed_consumption.h"
#include "windows/reports/analyses/regional_oil_reports.h"
#include "windows/reports/analyses/turnover_list.h"
#include "windows/sales/invoice_reports/invoice_book_test_support.h"

namespace kavlen {
namespace testing {
// A registered receipt of 30 and sale of 24 pieces of item 100 to partner 7
// (an issued invoice) in the working month, and the item's card
// (stock_supplier_postings_test.cpp).
void WriteSaleOfTheMonth();
}  // namespace testing
namespace {

namespace fs = std::filesystem;

// Starts the main window, sends it report commands by tag or menu item, and judges them by the
// files, texts and message boxes they leave behind. An answer to a dialog is registered with
// OnNextModalOf before the command or click that opens the dialog, and the answer to an inner
// dialog is registered inside the outer one's. Reports that print go through PrintToFile into one
// fixed file, which Printed reads back; the two exports write to a removable volume that the test
// supplies. Modes and site codes live in program-wide variables, set before Dispatch(0) and the
// menu lookup that depends on them.
class StockSupplierReportEntriesTest : public testing::MainWindowFirmTest {
protected:
    void SetUp() override {
        MainWindowFirmTest::SetUp();
        WriteFirm(1);
    }
    // These settings and the volume source outlive a test, so they go back to neutral values here,
    // and the month's document file is closed before the base class takes its own part down.
    void TearDown() override {
        ItemKeyConfig.tarmekMode = false;
        SiteCode.clear();
        SetRemovableVolumeSource(nullptr);
        CloseMonthDocumentFile();
        MainWindowFirmTest::TearDown();
    }
    // The files are written under the month and year of WorkingPeriod, so that period must be set
    // already; the tests that need the sale call this after Start.
    static void SaleOfTheMonth() { testing::WriteSaleOfTheMonth(); }
    // The print dialog that comes next sends its report to C:\OUT\SESTAVA.TXT.
    static void PrintToFile() {
        fs::create_directories(HostPath("C:\\OUT"));
        // An earlier report must go first: the tests take the file's existence as the proof that
        // this command printed.
        fs::remove(HostPath("C:\\OUT\\SESTAVA.TXT"));
        // Registers only; nothing happens until a print dialog opens. The file name dialog opens
        // from the print dialog's OK, so its answer has to be in place before that click.
        testing::OnNextModalOf<TTiskSestavy>([](TTiskSestavy* dialog) {
            dialog->Vystup->SetItemIndex(kOutputFile);
            testing::OnNextModalOf<TNameOfFileDlg>([](TNameOfFileDlg* files) {
                files->NazevSoub->ShowText("C:\\OUT\\SESTAVA.TXT");
                QTest::mouseClick(files->OKButton, Qt::LeftButton);
            });
            QTest::mouseClick(dialog->OKButton, Qt::LeftButton);
        });
    }
    static std::string Printed() {
        return testing::Joined(testing::ReportFileLines(HostPath("C:\\OUT\\SESTAVA.TXT")));
    }
};

// Each case runs the same path: its own dialog's answer is registered, then the print dialog's,
// then the command is sent. The printed file must contain the expected text, such as "Druh 61",
// which comes from the sale's movement type 61.
TEST_F(StockSupplierReportEntriesTest, EachReportCommandOpensItsDialogAndPrints) {
    THlavni window;
    Start(window);
    SaleOfTheMonth();
    struct Case {
        int tag;  // 0: the menu item's handler
        const char* item;
        std::function<void()> answer;
        const char* printed;  // screen code page
    } cases[] = {
        {357, "",
         [] {
             testing::OnNextModalOf<TObrSoupDlg>(
                 [](TObrSoupDlg* d) { QTest::mouseClick(d->OKButton, Qt::LeftButton); });
         },
         "Druh 61"},
        {483, "",
         [] {
             testing::OnNextModalOf<TMesiceDlg>([](TMesiceDlg* d) {
                 // One bit stands for one month, the lowest being January: 0b100 has only bit 2
                 // set, which is March, the "03" in the expected heading.
                 d->SetMonthSet(0b100);
                 QTest::mouseClick(d->OKButton, Qt::LeftButton);
             });
         },
         "Rozbor nákupů - pořizovací ceny za obdobi 03"},
        {484, "",
         [] {
             testing::OnNextModalOf<TMesiceDlg>([](TMesiceDlg* d) {
                 d->SetMonthSet(0b100);
                 QTest::mouseClick(d->OKButton, Qt::LeftButton);
             });
         },
         "Rozbor zůstatků - průměrmé ceny za obdobi 03"},
        {0, "TarmekSestavy",
         [] {
             testing::OnNextModalOf<TSestDlg>(
                 [](TSestDlg* d) { QTest::mouseClick(d->OKButton, Qt::LeftButton); });
         },
         "Přehled dle krajů a okresů za kvartál 1.2026 - oleje"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.tag != 0 ? std::to_string(c.tag) : std::string(c.item));
        // A new script for each case, so that a box counts against the command that raised it.
        MessageBoxScript script;
        c.answer();
        PrintToFile();
        if (c.tag != 0) {
            window.Dispatch(c.tag);
        } else {
            // A firm reporting to Tarmek sees its menu item.
            ItemKeyConfig.tarmekMode = true;
            // The mode is switched on before Dispatch(0), and the menu item is looked up only
            // after it.
            window.Dispatch(0);
            window.MenuAction(c.item)->trigger();
        }
        // A message box is an error here but does not end the case, so its text is reported along
        // with what the report checks find.
        for (const auto& box : script.Boxes()) ADD_FAILURE() << box.text;
        // PrintToFile removed the file, so if it is missing nothing was printed; stopping here
        // avoids reading a file that is not there.
        ASSERT_TRUE(fs::exists(HostPath("C:\\OUT\\SESTAVA.TXT")));
        const std::string text = Printed();
        EXPECT_NE(text.find(c.printed), std::string::npos) << text;
    }
}

// In English the turnover list's dialog takes its texts from group 29.
TEST_F(StockSupplierReportEntriesTest, InEnglishTheTurnoverDialogTakesItsTextsFromGroup29) {
    // Declared before the window, so the English texts are in place when the window is built and
    // stay until after it is destroyed.
    testing::EnglishInterface english(KAVLEN_TEST_STRING_LIBRARY);
    THlavni window;
    Start(window);
    // The expectations sit inside the answer and would pass unnoticed if the dialog never opened;
    // this flag shows that they ran.
    bool seen = false;
    testing::OnNextModalOf<TObrSoupDlg>([&seen](TObrSoupDlg* d) {
        seen = true;
        EXPECT_EQ(d->windowTitle(), QStringLiteral("StrLang 29/1"));
        EXPECT_EQ(d->Podrobnost->title(), QStringLiteral("StrLang 29/2"));
        EXPECT_EQ(d->Podrobnost->Button(0)->text(), QStringLiteral("StrLang 29/3"));
        EXPECT_EQ(d->Podrobnost->Button(1)->text(), QStringLiteral("StrLang 29/4"));
        EXPECT_EQ(d->Obsah->title(), QStringLiteral("StrLang 29/5"));
        EXPECT_EQ(d->Obsah->Button(0)->text(), QStringLiteral("StrLang 29/6"));
        EXPECT_EQ(d->Obsah->Button(1)->text(), QStringLiteral("StrLang 29/7"));
        ASSERT_NE(d->InpPoslPoh->MyLabel(), nullptr);
        EXPECT_EQ(d->InpPoslPoh->MyLabel()->text(), QStringLiteral("StrLang 29/8"));
        EXPECT_EQ(testing::EnglishLayoutFaults(d), std::vector<std::string>{});
        // Cancelled on purpose: only the dialog's texts are of interest, so this test writes no
        // sale and expects no print.
        QTest::mouseClick(d->CancelButton, Qt::LeftButton);
    });
    window.Dispatch(357);
    EXPECT_TRUE(seen);
}

TEST_F(StockSupplierReportEntriesTest, FeedConsumptionKeepsItsSelectionInTheParameterRecord) {
    THlavni window;
    Start(window);
    // Feed is a farm's report with plants and centres: not in the single-plant mode.
    SinglePlantMode = false;
    window.Dispatch(0);
    MessageBoxScript script;
    testing::OnNextModalOf<TRozbKrmivDlg>([](TRozbKrmivDlg* d) {
        d->InpStr1->setFocus();
        // The old text is selected first, so that typing replaces it instead of adding to it.
        d->InpStr1->SelectAllText();
        testing::TypeScreenText(d->InpStr1, "10,20/25");
        QTest::keyClick(d->InpStr1, Qt::Key_Return);
        QTest::mouseClick(d->OKButton, Qt::LeftButton);
    });
    PrintToFile();
    // The sales slip's header and footer lines share the record (4534..4967).
    const auto slipLines = [] {
        // Position 4534 and length 434 cover bytes 4534 to 4967, as 4534 + 434 - 1 = 4967. The
        // file is read anew at each call, so the two results compare its state before and after
        // the command.
        return testing::ReadFileBytes(HostPath(ParamFileName())).substr(4534, 434);
    };
    const std::string slipBefore = slipLines();
    window.Dispatch(1440);
    // A refused command would open no dialog and leave the slip's lines unchanged, so the checks
    // below mean something only if 1440 was really dispatched.
    ASSERT_EQ(LastDispatchedTag, 1440) << "refused: " << LastRefusedTag;
    EXPECT_EQ(slipLines(), slipBefore) << "the selection must not overwrite the sales slip's lines";
    for (const auto& box : script.Boxes()) ADD_FAILURE() << box.text;
    EXPECT_TRUE(fs::exists(HostPath("C:\\OUT\\SESTAVA.TXT"))) << "printed (no feed in the month)";
    // Loads the record from disk again, so that the selection compared is the one saved and not a
    // value left in memory.
    ReadParamFile();
    EXPECT_EQ(StoredFeedSelection(), "10,20/25");
}

TEST_F(StockSupplierReportEntriesTest, MinethWritesItsFileOnTheChosenMediumAndShowsIt) {
    THlavni window;
    Start(window);
    SaleOfTheMonth();
    testing::TempDir stick;
    // The source refers to the local folder, so it can be used only while the test body runs;
    // TearDown replaces it with null.
    SetRemovableVolumeSource([&] { return std::vector<RemovableVolume>{{stick.Path(), "STICK"}}; });
    // Each call answers one location dialog. It is called twice below, because both the writing
    // and the viewing ask where the file is.
    const auto acceptLocation = [] {
        testing::OnNextModalOf<TDPathNameDialog>(
            [](TDPathNameDialog* d) { QTest::mouseClick(d->OKButton, Qt::LeftButton); });
    };
    MessageBoxScript script;
    bool viewed = false;
    testing::OnNextModalOf<TProMinethDialog>([&](TProMinethDialog* d) {
        // Opens the item list for editing; the OK click further down closes it to editing again,
        // which the two isEnabled checks follow.
        QTest::mouseClick(d->Polozky, Qt::LeftButton);
        EXPECT_TRUE(d->Memo->isEnabled());
        d->Memo->setPlainText(QStringLiteral("100            Pivo svetle"));
        acceptLocation();
        QTest::mouseClick(d->OKButton, Qt::LeftButton);
        EXPECT_FALSE(d->Memo->isEnabled());
        acceptLocation();
        // Registered after the second location answer, since the viewer opens once the place is
        // chosen. One line of 180 characters is expected.
        testing::OnNextModalOf<TViewText>([&](TViewText* view) {
            viewed = view->LineLength() == 180 && view->LineCount() == 1;
            QTest::keyClick(view, Qt::Key_Escape);
        });
        QTest::mouseClick(d->Prohli, Qt::LeftButton);
        QTest::mouseClick(d->CancelButton, Qt::LeftButton);
    });
    SiteCode = "204";
    window.Dispatch(0);
    window.MenuAction("MINETH")->trigger();
    // The name carries the working month and year: 03 and 26 give MINE0326.
    const std::string file = stick.File("MINE0326.TXT");
    ASSERT_TRUE(fs::exists(file));
    // One line of 180 characters and its two line-end bytes make 182.
    EXPECT_EQ(fs::file_size(file), 182u);
    EXPECT_NE(testing::ReadFileBytes(file).find("Pivo svetle"), std::string::npos);
    EXPECT_TRUE(viewed);
    // The list typed into the dialog is kept in a file of its own, with a line end added after the
    // last line although the memo had none.
    EXPECT_EQ(testing::ReadFileBytes(HostPath(MinethListFileName())),
              "100            Pivo svetle\r\n");
    for (const auto& box : script.Boxes()) ADD_FAILURE() << box.text;
}

// The Brodal table on a loop-mounted FAT stick where the machine lets the
// test mount one, else on a folder the injected source offers.
TEST_F(StockSupplierReportEntriesTest, BrodalWritesItsTableOnTheStickForDbfread) {
    THlavni window;
    Start(window);
    SaleOfTheMonth();
    testing::TempDir dir;
    const std::string root = dir.File("run-media");
    // The folder lies two levels below the root, a user's folder and then the volume's name, which
    // is how the mounted case finds it from the root alone.
    const std::string point = root + "/user/BRODAL";
    fs::create_directories(point);
    int rc = -1;
    testing::ProgramOutput({"truncate", "-s", "4M", dir.File("stick.img")}, &rc);
    testing::ProgramOutput({"mkfs.vfat", "-n", "BRODAL", dir.File("stick.img")}, &rc);
    // Each command overwrites rc, so after a failed mkfs.vfat the mount is skipped and rc stays
    // nonzero; zero at the end means that the stick is really mounted.
    if (rc == 0) testing::ProgramOutput({"mount", "-o", "loop", dir.File("stick.img"), point}, &rc);
    const bool mounted = rc == 0;
    if (mounted)
        SetRemovableMountRoots({root});
    else
        SetRemovableVolumeSource([&] { return std::vector<RemovableVolume>{{point, "BRODAL"}}; });
    MessageBoxScript script;
    std::string listed;
    testing::OnNextModalOf<TProMinethDialog>([&](TProMinethDialog* d) {
        QTest::mouseClick(d->Polozky, Qt::LeftButton);
        d->Memo->setPlainText(QStringLiteral("100            10 0.5 Pivo"));
        testing::OnNextModalOf<TDPathNameDialog>([&](TDPathNameDialog* p) {
            // The path offered is noted before it is accepted; it must be the same folder whether
            // the volume was found by a scan or handed over by the source.
            listed = p->Disks->currentText().toStdString();
            QTest::mouseClick(p->OKButton, Qt::LeftButton);
        });
        QTest::mouseClick(d->OKButton, Qt::LeftButton);
        QTest::mouseClick(d->Prohli, Qt::LeftButton);  // "Použijte Excel"
        QTest::mouseClick(d->CancelButton, Qt::LeftButton);
    });
    SiteCode = "204";  // the site whose menu shows the item
    window.Dispatch(0);
    window.MenuAction("Brodal")->trigger();
    EXPECT_EQ(listed, point);
    // The table is read by an independent DBF reader while the stick is still mounted. The checks
    // before the unmounting are EXPECTs, so a failure there still reaches it.
    const std::string out = testing::ProgramOutput(
        {"/usr/bin/python3", "-c",
         "import dbfread,sys\nfor r in dbfread.DBF(sys.argv[1],encoding='cp852'): "
         "print(r['MNOZSTVIJ'],r['MNOZSTVIL'],r['MNOZSTVIHL'],r['DATUM'])",
         point + "/BRODAL0326.DBF"},
        &rc);
    SetRemovableMountRoots({});
    if (mounted) testing::ProgramOutput({"umount", point});
    // The sale of 24 pieces at the 0.5 typed in the list gives 24 * 0.5 = 12, and 12 / 100 = 0.12
    // in the third column; the date is the last day of the working month.
    EXPECT_EQ(out, "24 12 0.12 2026-03-31\n");
    // Exactly one box is expected, the answer to the view button; a second one would mean that the
    // writing itself complained.
    ASSERT_EQ(script.Boxes().size(), 1u);
    EXPECT_EQ(script.Boxes()[0].text, FileToScreen("Použijte Excel"_kam));
}

}  // namespace
}  // namespace kavlen
