/*
 * Runs the real main window against a small firm written to disk and checks what its start, its
 * commands and its close leave behind. The order in a test is fixed: the firm's files and any
 * answer to a start-up dialog come first, then the window is built, and Start shows it and waits
 * for the first-paint steps to end. Results are read from the window's Trace and from program-wide
 * values such as WorkingPeriod, CurrentWarehouse and LastRefusedTag. Because those values outlive
 * a window, tests reset the ones they wait on, and the fixture frees lists and clears hooks after
 * each test.
 */
#include "shell/main_window.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QDialog>
#include <QLineEdit>
#include <QListView>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QScreen>
#include <QTest>
#include <QToolBar>
#include <QToolButton>
#include <filesystem>
#include <fstream>

#include "base/files/rda_locks.h"
#include "base/files/shared_access.h"
#include "base/files/system_helpers.h"
#include "base/files/work_folder.h"
#include "base/messages/message_box_script.h"
#include "base/storage/dbase_table.h"
#include "base/storage/rda_file.h"
#include "base/storage/std_file.h"
#include "base/text/code_page_literal.h"
#include "codelists/own_lists/cashiers.h"
#include "codelists/own_lists/countries_of_origin.h"
#include "codelists/own_lists/warehouses.h"
#include "core/config_test_fixture.h"
#include "core/period_state.h"
#include "core/program/station_files.h"
#include "core/semaphore_file.h"
#include "platform/host_path.h"
#include "sales/invoices/invoice_list.h"
#include "shell/installers/subsystem_hooks.h"
#include "shell/shell_test_fixture.h"
#include "stock/documents/document_registry.h"
#include "stock/posting/stock_card_file.h"
#include "testing/chm_writer.h"
#include "testing/temp_dir.h"
#include "ui/dialogs/input_field.h"
#include "ui/dialogs/layout_test_support.h"
#include "ui/help_window.h"
#include "ui/screen/screen_text.h"
#include "ui/screen/status_panel.h"
#include "ui/screen/ui_test_support.h"
#include "ui/screen/zoom_dialog.h"
#include "windows/codelists/code_list_loading.h"
#include "windows/period/closing/working_period_choice.h"
#include "windows/stock/cards/stock_card_list.h"
#include "windows/stock/documents/document_list_window.h"

namespace kavlen {
namespace {

// The sizes a widget was painted at.
class PaintSizes : public QObject {
public:
    // One entry per paint event, in order, so a repaint at an unchanged size adds the same size
    // again.
    std::vector<QSize> sizes;
    // Returning false lets the paint go on to the widget, so watching does not alter what is
    // drawn. The cast needs a widget as the watched object; install the filter on nothing else.
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Paint) sizes.push_back(static_cast<QWidget*>(watched)->size());
        return false;
    }
};

// Gives each test a firm with one warehouse and no working period. A test that needs a period or
// more warehouses writes those files itself before it builds the window, which reads them as it
// starts.
class MainWindowTest : public testing::ConfigTest {
protected:
    // The base set-up goes first because the lines below write through File() into the folders it
    // provides. The cashier's name is program-wide and is emptied so that a login in an earlier
    // test cannot pass for one in this test.
    void SetUp() override {
        ConfigTest::SetUp();
        LoggedCashierName.clear();
        testing::InstallHooksForTestFirm();
        testing::WriteParFile(File("PRG/KAVLEN.PAR"));
        testing::WriteEmptyTextBlocks(File("PRG/KAVLEN.RES"));
        testing::WriteWarehouses(File("FIRMA/KVC04.DAT"), 1);
    }
    // Undoes what a main window's run leaves in globals: the lists, the semaphore file, the
    // station file and the hooks. A hook left in place would still be called by the next test's
    // file access. The base class is torn down last, after the files opened on its folders are
    // closed.
    void TearDown() override {
        FreeCashierList();
        FreeWarehouseList();
        FreeYearList();
        CloseSemaphoreFile();
        StationParFile.reset();
        ReservedMode = false;
        StdFileCalls.error = nullptr;
        SharedAccessCalls.lockWait = nullptr;
        RdaLockCalls.lockWait = nullptr;
        RdaFileCalls.error = nullptr;
        DbfCalls.message = nullptr;
        ConfigTest::TearDown();
    }
    // Shows the window and waits for the first-paint steps.
    static void Start(THlavni& window) {
        // The first-paint steps run from the event loop, so show() returns before they are done. A
        // failed ASSERT here leaves only this helper, not the calling test, and the wait does not
        // tell whether the start check passed; tests that depend on it look at
        // Trace.startCheckPassed themselves.
        window.show();
        ASSERT_TRUE(QTest::qWaitFor([&] { return window.Trace.firstPaintDone; }, 20000));
    }
    // The working month's documents, invoices and the cards of the first
    // `warehouses` warehouses, which the card and document lists open.
    static void WriteMonthFiles(int warehouses) {
        // Folder and file names come from WorkingPeriod, so call this only once a period is set:
        // after Start, or after testing::SetPeriod when the files must exist before the start. The
        // year's folder has to be there before the files are created in it.
        std::filesystem::create_directories(HostPath(WorkingPeriod.YearDataDir));
        CreateDocumentFile();
        EnsureInvoiceMonthFile(WorkingPeriod.MonthText, WorkingPeriod.YearText2);
        // Warehouses count from 1. With 0 the loop does not run, and only the document and invoice
        // files are made.
        for (int n = 1; n <= warehouses; ++n)
            CreateStockCardFile(WarehouseCodeAt(n), WorkingPeriod.MonthText,
                                WorkingPeriod.YearText2);
    }
    // The next card list records its warehouse and closes with Esc.
    static void NextCardList(std::vector<std::string>& opened) {
        // Arm this before the action that opens the list, since the modal list holds up the caller
        // until it closes. It serves one list only, so a test that opens two calls it twice. The
        // warehouse is noted while the list is open, and Esc then lets the caller go on.
        testing::OnNextModalOf<TDialogSklad>([&opened](TDialogSklad* list) {
            opened.push_back(CurrentWarehouse);
            QTest::keyClick(list->ListBox, Qt::Key_Escape);
        });
    }
    MessageBoxScript script_;  // boxes answered as Esc
};

// No period is written, so the start has to ask for one. The answer is armed before Start, because
// the dialog opens inside the first-paint steps and they cannot end until it closes.
TEST_F(MainWindowTest, WithoutAPeriodThePeriodDialogOpensAndCancellingItEndsTheProgram) {
    THlavni window;
    std::string modal;
    testing::OnNextModal([&](QWidget* m) {
        modal = m->metaObject()->className();
        static_cast<QDialog*>(m)->reject();
    });
    Start(window);
    EXPECT_EQ(modal, "kavlen::TEditObdobi");
    EXPECT_FALSE(window.Trace.startCheckPassed);
    EXPECT_FALSE(window.isVisible());
    // DeleteWorkFolder is the last close step, so finding it at the end shows that a refused start
    // still goes through the whole close sequence.
    EXPECT_EQ(window.Trace.closeSteps.back(), "DeleteWorkFolder");
}

TEST_F(MainWindowTest, APeriodChosenAtTheFirstStartOpensTheMainWindowOnIt) {
    THlavni window;
    std::string before;
    testing::OnNextModal([&](QWidget* modal) {
        // Read before the fields are filled in, so this is the caption as it stands while no
        // period is open.
        before = QStringToScreen(window.windowTitle());
        auto* dialog = dynamic_cast<TEditObdobi*>(modal);
        ASSERT_NE(dialog, nullptr);
        dialog->InpStr1->setText(QStringLiteral("4"));
        dialog->InpStr2->setText(QStringLiteral("2026"));
        QTest::mouseClick(dialog->OKButton, Qt::LeftButton);
    });
    Start(window);
    ASSERT_TRUE(window.Trace.startCheckPassed);
    EXPECT_TRUE(window.isVisible());
    EXPECT_EQ(ParamRecord().currentMonth, 4);
    const std::string caption = QStringToScreen(window.windowTitle());
    // "duben 2026" is 5 + 1 + 4 = 10 characters, hence the last 10 of the caption.
    EXPECT_EQ(caption.substr(caption.size() - 10), "duben 2026");
    // Before the choice no period is open: no year (a new firm's year 0 read "2000").
    EXPECT_EQ(before.find("2000"), std::string::npos) << before;
    // The month menu offers the months up to the installation's month.
    EXPECT_EQ(window.MenuAction("Mesic")->menu()->actions().size(), 4);
}

TEST_F(MainWindowTest, WithAPeriodTheCaptionNamesWarehouseAndPeriodAndAltXClosesInOrder) {
    testing::WritePeriod(3, 26);
    THlavni window;
    Start(window);
    ASSERT_TRUE(window.Trace.startCheckPassed);
    // A program directory other than PRGA3 shows warehouses by their centre.
    ASSERT_TRUE(SinglePlantMode);
    const std::string month = WorkingPeriod.MonthNameText;
    // The padding puts the end of the period at the same column for every month. The text up to
    // the padding is 30 characters; padding and month name together are 29, "Období: " is 8 and "
    // 2026" is 5, which makes 72. A name of 6 characters gets 23 spaces, one of 5 gets 24.
    EXPECT_EQ(QStringToScreen(window.windowTitle()), "Evidence Kavlen - sklad 001   " +
                                                         std::string(29 - month.size(), ' ') +
                                                         "Období: "_win.str() + month + " 2026");
    EXPECT_EQ(month.substr(0, 6), "březen"_win.str());
    // The path is copied while the window runs, because the check after the close still needs it
    // to show that the folder is gone.
    const std::string workFolder = WorkFolder;
    ASSERT_TRUE(std::filesystem::exists(HostPath(workFolder)));

    ASSERT_TRUE(testing::ShowActive(&window));
    QTest::keyClick(&window, Qt::Key_X, Qt::AltModifier);
    EXPECT_TRUE(QTest::qWaitFor([&] { return !window.isVisible(); }));
    // The whole list is compared, so a step that is missing, added or moved fails the test. A
    // change to the order in CloseAllData has to be made here too.
    const std::vector<std::string> order = {
        "FreeYearList",          "StationParFile",        "FreeCodeLists",   "ClosePriceList",
        "CloseDocumentFile",     "CloseCardFile",         "FreeInvoiceList", "ClosePartnerRegister",
        "CheckYearInvoiceIndex", "BackupPeriodIfChanged", "DeleteWorkFolder"};
    EXPECT_EQ(window.Trace.closeSteps, order);
    EXPECT_FALSE(std::filesystem::exists(HostPath(workFolder)));
    EXPECT_FALSE(SemaphoreFileIsOpen());
}

// With a single cashier on file nobody is asked: no dialog answer is armed, and a message box on
// the way would be recorded by the script and reported at the end.
TEST_F(MainWindowTest, TheOnlyCashierLogsInAtStartAndStandsInTheCaption) {
    testing::WritePeriod(3, 26);
    // The folder's ending carries the two-digit year and must match the period written above, 26.
    const std::string yearDir = File("FIRMA/DATA.R26");
    std::filesystem::create_directories(yearDir);
    CashierRecord cashier;
    cashier.name.Assign("Nováková"_kam.str(), true);
    cashier.number = 7;
    // The record goes to disk as its raw bytes, so the file holds exactly one cashier in the
    // layout of CashierRecord.
    std::ofstream(yearDir + "/POKLADNY.DAT", std::ios::binary)
        .write(reinterpret_cast<const char*>(&cashier), sizeof cashier);
    std::ofstream(yearDir + "/POKLADNY.HSL", std::ios::binary) << "\r\n";
    THlavni window;
    Start(window);
    EXPECT_EQ(LoggedCashierName, "Nováková"_kam.str());
    const std::string caption = QStringToScreen(window.windowTitle());
    // The name stands at column 39 in the gap before the period and is 8 characters long, so the
    // caption needs at least 39 + 8 = 47. Stopping here keeps substr from throwing on a caption
    // that is too short.
    ASSERT_GE(caption.size(), 47u);
    EXPECT_EQ(caption.substr(39, 8), "Nováková"_win.str());
    for (const auto& box : script_.Boxes()) ADD_FAILURE() << box.text;
}

// With one warehouse there is nothing to choose, so the menu item has no sub-menu, and both it and
// the tool-bar button go straight to command 300. The card list is armed before each of the two
// clicks, since one arming answers one list.
TEST_F(MainWindowTest, OneWarehouseMakesKartyDispatch300AtOnce) {
    testing::WritePeriod(3, 26);
    THlavni window;
    Start(window);
    WriteMonthFiles(1);
    std::vector<std::string> opened;
    EXPECT_EQ(window.MenuAction("Karty")->menu(), nullptr);
    NextCardList(opened);
    window.MenuAction("Karty")->trigger();
    NextCardList(opened);
    QTest::mouseClick(window.ToolButton("KartySB"), Qt::LeftButton);
    CloseMonthDocumentFile();
    EXPECT_EQ(opened, (std::vector<std::string>{"01/001", "01/001"}));
    EXPECT_EQ(LastDispatchedTag, 300);
}

TEST_F(MainWindowTest, SeveralWarehousesGetSubMenusAndPostedCommandsObeyTheMenu) {
    // Replaces the fixture's one-warehouse file. It has to be done before the window is built, as
    // the sub-menus follow the warehouse list read at the start.
    testing::WriteWarehouses(File("FIRMA/KVC04.DAT"), 3);
    testing::WritePeriod(3, 26);
    THlavni window;
    Start(window);
    WriteMonthFiles(3);
    std::vector<std::string> opened;
    NextCardList(opened);
    QMenu* sub = window.MenuAction("Karty")->menu();
    ASSERT_NE(sub, nullptr);
    ASSERT_EQ(sub->actions().size(), 3);
    EXPECT_EQ(ScreenToQString("002 Sklad 2"), sub->actions()[1]->text());
    // Each warehouse has its own tag, 300 plus its position: the second entry carries 302. With
    // three warehouses 304 belongs to no item.
    EXPECT_EQ(sub->actions()[1]->data().toInt(), 302);
    // The value is program-wide; a 304 left from earlier would end the wait below at once.
    LastRefusedTag = 0;
    PostToMainWindow(302);
    PostToMainWindow(304);  // no fourth warehouse
    // A posted command runs later, from the event loop. The refusal of 304, posted last, ends the
    // wait, and the list opened by 302 is checked after it.
    EXPECT_TRUE(QTest::qWaitFor([&] { return LastRefusedTag == 304; }));
    CloseMonthDocumentFile();
    EXPECT_EQ(opened, (std::vector<std::string>{"01/002"}));
}

TEST_F(MainWindowTest, ALockedPeriodRefusesPostedCommandsOfHiddenMenus) {
    // Overwrites the fixture's file with the same one marked as locked, before the window reads
    // it.
    testing::WriteParFile(File("PRG/KAVLEN.PAR"), true);
    testing::WritePeriod(3, 26);
    THlavni window;
    Start(window);
    EXPECT_FALSE(window.MenuAction("Uzaverka")->isVisible());
    EXPECT_FALSE(window.MenuAction("Instalace")->isVisible());
    LastRefusedTag = 0;
    PostToMainWindow(171);
    EXPECT_TRUE(QTest::qWaitFor([] { return LastRefusedTag == 171; }));
    // Hiding a menu item is not enough, because a posted tag does not pass through the menu. The
    // refusal must also be silent and without effect: no dialog, the month still 3 and no message
    // box.
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr) << "no new month asked";
    EXPECT_EQ(ParamRecord().currentMonth, 3);
    for (const auto& box : script_.Boxes()) ADD_FAILURE() << box.text;
}

TEST_F(MainWindowTest, StatusBarShowsKeyHelpDriveAndVersion) {
    testing::WritePeriod(3, 26);
    // The argument adds a fourth panel that shows it; the first three keep their places, so the
    // indexes below hold.
    THlavni window({"/L"});
    Start(window);
    const auto panels = window.StatusPanels();
    ASSERT_EQ(panels.size(), 4u);  // the /L flag panel
    EXPECT_EQ(panels[0]->Text(), "~Alt-X~ Konec   ~F10~ Výběr z menu"_win.str());
    EXPECT_EQ(panels[1]->Text(), "C:");
    // rfind with position 0 tests only whether the text begins this way. The version and the file
    // date after it change with the program and are left out.
    EXPECT_EQ(panels[2]->Text().rfind(" Verze: ", 0), 0u);
    EXPECT_EQ(panels[3]->Text(), " /L");
}

TEST_F(MainWindowTest, MenuSectionOfTheFirmsIniShowsAndHidesItems) {
    testing::WritePeriod(3, 26);
    // The stream is a temporary and closes at the end of the statement, so the file is complete
    // before the window is built. Receptar has a key without a value and is shown, DKP says NE and
    // is hidden; Obaly and Rozvoz are not named and show the defaults, one visible and one hidden.
    std::ofstream(File("FIRMA/KAVLEN.INI"), std::ios::binary)
        << "[Menu]\r\nReceptar=\r\nDKP=NE\r\n";
    THlavni window;
    Start(window);
    EXPECT_TRUE(window.MenuAction("Receptar")->isVisible());
    EXPECT_FALSE(window.MenuAction("DKP")->isVisible());
    EXPECT_TRUE(window.MenuAction("Obaly")->isVisible());
    EXPECT_FALSE(window.MenuAction("Rozvoz")->isVisible());
}

TEST_F(MainWindowTest, F10OpensTheFirstMenu) {
    testing::WritePeriod(3, 26);
    THlavni window;
    Start(window);
    ASSERT_TRUE(testing::ShowActive(&window));
    QTest::keyClick(&window, Qt::Key_F10);
    EXPECT_TRUE(
        QTest::qWaitFor([&] { return window.MenuAction("Dokumenty")->menu()->isVisible(); }));
    // An open pop-up would outlast the check, so it is closed before the window goes.
    window.MenuAction("Dokumenty")->menu()->close();
}

TEST_F(MainWindowTest, F1OpensTheTopicOfContext3OrSaysThatTheHelpFileIsMissing) {
    testing::WritePeriod(3, 26);
    THlavni window;
    Start(window);
    ASSERT_TRUE(testing::ShowActive(&window));
    // Counted first, so that a box shown during the start does not disturb the comparison.
    const std::size_t before = script_.Boxes().size();
    QTest::keyClick(&window, Qt::Key_F1);
    ASSERT_EQ(script_.Boxes().size(), before + 1);
    // Said in Czech, with where the help file would go on this computer.
    EXPECT_EQ(script_.Boxes().back().text,
              "Nápověda není nainstalována. Soubor nápovědy patří sem: "_win.str() +
                  HostPath("C:\\PRG\\KV.CHM"));

    testing::ChmContents help;
    help.objects["/uvod.htm"] = "<p>Úvod</p>";
    help.objects["/hlavni.htm"] =
        "<html><head><meta charset=\"utf-8\"><title>Hlavní okno</title></head></html>";
    // The default topic differs from the topic of context 3, so landing on hlavni.htm shows that
    // the context number was looked up and not merely the first page opened.
    help.defaultTopic = "uvod.htm";
    help.contexts = {{3, "hlavni.htm"}};
    ASSERT_TRUE(testing::WriteChm(File("PRG/KV.CHM"), help));
    // The same window finds the file now, so its presence is checked at the key press and not only
    // at the start. The unchanged box count shows that the viewer came instead of the message.
    QTest::keyClick(&window, Qt::Key_F1);
    EXPECT_EQ(script_.Boxes().size(), before + 1);
    THelpWindow* viewer = THelpWindow::Existing();
    ASSERT_NE(viewer, nullptr);
    EXPECT_TRUE(viewer->isVisible());
    EXPECT_EQ(viewer->CurrentTopic(), "/hlavni.htm");
    EXPECT_EQ(viewer->windowTitle(), QString::fromUtf8("Hlavní okno"));
    viewer->close();
}

TEST_F(MainWindowTest, TheWindowCoversTheAvailableAreaFromItsFirstPaintAndItsToolBarShowsPictures) {
    testing::WritePeriod(3, 26);
    THlavni window;
    PaintSizes painted;
    // Installed before the window is shown, so that the very first paint is caught too.
    window.centralWidget()->installEventFilter(&painted);
    Start(window);
    EXPECT_EQ(window.frameGeometry(), testing::AvailableScreenArea());
    // Fitted with its frame before it shows: never painted whole at a size
    // it then leaves.
    ASSERT_FALSE(painted.sizes.empty());
    // Every recorded size must equal the final one. The check for an empty list above matters,
    // because without any paint this loop would pass with nothing compared.
    for (const QSize& size : painted.sizes) EXPECT_EQ(size, window.centralWidget()->size());
    for (const char* name :
         {"PrinterSB", "DokladySB", "FakturySB", "PartneriSB", "KartySB", "CalculSB", "BarvySB"}) {
        QToolButton* button = window.ToolButton(name);
        ASSERT_NE(button, nullptr) << name;
        EXPECT_FALSE(button->icon().isNull()) << name;
        EXPECT_EQ(button->toolButtonStyle(), std::string_view(name) == "BarvySB"
                                                 ? Qt::ToolButtonTextBesideIcon
                                                 : Qt::ToolButtonIconOnly);
    }
    EXPECT_EQ(testing::ShowAndCheckLayout(&window, "main_window"), std::vector<std::string>{});
}

TEST_F(MainWindowTest, ACashDeskOpensTheDocumentsOfWarehouseOneRightAfterTheStartChecks) {
    testing::WritePeriod(3, 26);
    // WriteMonthFiles takes its names from WorkingPeriod, which is otherwise set only by the
    // start. The files must be there earlier here, since the document list opens by itself as soon
    // as the start is over.
    testing::SetPeriod(3, 2026);  // the start's period, for the month's files written before it
    WriteMonthFiles(0);
    std::vector<std::string> opened;
    testing::OnNextModalOf<TDialogVetyA>([&opened](TDialogVetyA* list) {
        opened.push_back(CurrentWarehouse);
        QTest::keyClick(list->ListBox, Qt::Key_Escape);
    });
    THlavni window;
    // Set after the constructor and before Start, so that it is in force when the first-paint
    // steps run.
    GlobalSettings.cashDeskMode = true;  // as [Global] JAKOPOKLADNA sets it
    Start(window);
    // The list is waited for separately, because firstPaintDone does not promise that it has
    // opened yet.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !opened.empty(); }, 20000));
    CloseMonthDocumentFile();
    EXPECT_EQ(opened, std::vector<std::string>{"01/001"});
    EXPECT_FALSE(window.MenuAction("Uzaverka")->isVisible());
}

TEST_F(MainWindowTest, ASecondPaintRefreshesTheCaptionButNeverRepeatsTheStartChecks) {
    testing::WritePeriod(3, 26);
    // Emptied twice: here, so that a filled caption proves the start loaded the code lists, and
    // again after Start, so that a caption filled by the second paint would give away a repeated
    // load.
    LastCodeListLoad = {};
    THlavni window;
    Start(window);
    EXPECT_FALSE(LastCodeListLoad.caption.empty()) << "the start loads the code lists";
    LastCodeListLoad = {};
    SetWorkingMonth(2);  // changed behind the window's back
    // repaint() paints at once, while update() would only ask for a paint later.
    window.centralWidget()->repaint();
    QApplication::processEvents();
    EXPECT_NE(QStringToScreen(window.windowTitle()).find("únor"_win.str()), std::string::npos);
    EXPECT_TRUE(LastCodeListLoad.caption.empty()) << "loaded again";
}

TEST_F(MainWindowTest, ScalingToAPercentageAndBackLeavesTheFontAsItWas) {
    testing::WritePeriod(3, 26);
    THlavni window;
    Start(window);
    const QFont before = window.font();
    // Arms the answer to the next zoom dialog. Call it before ZvetseniClick, which does not return
    // until the dialog is closed.
    const auto answer = [](const char* percent) {
        testing::OnNextModal([percent](QWidget* m) {
            auto* zoom = qobject_cast<TZvetseni*>(m);
            ASSERT_NE(zoom, nullptr);
            zoom->ProcE->setText(QString::fromLatin1(percent));
            QTest::mouseClick(zoom->OKButton, Qt::LeftButton);
        });
    };
    answer("150");
    window.ZvetseniClick();
    EXPECT_EQ(ScaleBy, 150);
    EXPECT_GT(window.font().pointSizeF(), before.pointSizeF());
    // The tool bar grows with it, so that "Barvy" and the pictures stay whole.
    auto* bar = window.findChild<QToolBar*>(QStringLiteral("ToolBarPanel"));
    ASSERT_NE(bar, nullptr);
    EXPECT_EQ(bar->iconSize(), QSize(30, 30));
    for (const char* name : {"PrinterSB", "BarvySB"})
        EXPECT_GE(bar->height(), window.ToolButton(name)->sizeHint().height()) << name;
    answer("100");
    window.ZvetseniClick();
    EXPECT_EQ(ScaleBy, 100);
    // The percentage applies to the original font, not to the current one: 100 percent of the font
    // already enlarged to 150 would leave it large.
    EXPECT_EQ(window.font(), before);
}

// The main window owns the lists it loads: a window that goes without its
// close leaves none of them to the next one, which reads its firm's own.
TEST_F(MainWindowTest, ASecondMainWindowReadsTheCountriesOfItsOwnFirm) {
    testing::WritePeriod(3, 26);
    testing::WriteFileBytes(File("FIRMA/KAVLEN.INI"), "[Global]\r\nINTRASTAT=EVIDENCE\r\n");
    testing::WriteFileBytes(File("PRG/CIS_ZEME.TXT"), "4|DE Nemecko\r\n");
    {
        // The inner block destroys the first window without close(), so the lists must be released
        // by its destruction and not by the close sequence.
        THlavni first;
        Start(first);
        ASSERT_TRUE(first.Trace.startCheckPassed);
        ASSERT_EQ(CountryOfOriginCode(4), "DE");
    }
    // Number 4 is now absent and 5 is new. DK for 5 shows that the new file was read; CZ for 4,
    // the answer for a number not in the list, shows that the first window's DE is gone.
    testing::WriteFileBytes(File("PRG/CIS_ZEME.TXT"), "5|DK Dansko\r\n");
    THlavni second;
    Start(second);
    ASSERT_TRUE(second.Trace.startCheckPassed);
    EXPECT_EQ(CountryOfOriginCode(5), "DK");
    EXPECT_EQ(CountryOfOriginCode(4), "CZ");
    for (const auto& box : script_.Boxes()) ADD_FAILURE() << box.text;
}

// Saves a picture of the whole screen with the main window and its open
// "Dokumenty" menu when KAVLEN_SCREENSHOT names a PNG file (run under a real
// X server, for instance xvfb-run, to see real fonts).
TEST_F(MainWindowTest, ScreenshotWhenAsked) {
    const char* path = std::getenv("KAVLEN_SCREENSHOT");
    if (path == nullptr) GTEST_SKIP() << "KAVLEN_SCREENSHOT not set";
    // More than one warehouse is needed, because with one "Karty" has no sub-menu and the pop-up
    // call below would go through a null pointer.
    testing::WriteWarehouses(File("FIRMA/KVC04.DAT"), 3);
    testing::WritePeriod(3, 26);
    THlavni window;
    Start(window);
    QMenu* menu = window.MenuAction("Dokumenty")->menu();
    menu->popup(window.mapToGlobal(QPoint(0, window.menuBar()->height())));
    menu->setActiveAction(window.MenuAction("Karty"));
    // popup() returns at once, and the wait gives the menu time to be drawn before the picture is
    // taken.
    QTest::qWait(300);
    window.MenuAction("Karty")->menu()->popup(
        menu->mapToGlobal(menu->actionGeometry(window.MenuAction("Karty")).topRight()));
    QTest::qWait(300);
    // Window 0 stands for the whole screen, so the pop-up menus, which are windows of their own,
    // are in the picture. save() picks the format from the file's ending and returns false when it
    // cannot write.
    EXPECT_TRUE(window.screen()->grabWindow(0).save(QString::fromLocal8Bit(path)));
    menu->close();
}

}  // namespace
}  // namespace kavlen
