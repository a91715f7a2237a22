// The document agenda reached through the main window, as a user reaches it.

#include "app/shell/document_agenda_entries.h"

#include <gtest/gtest.h>
#include <signal.h>

#include <QAction>
#include <QApplication>
#include <QListView>
#include <QMenu>
#include <QPointer>
#include <QTest>
#include <QTimer>
#include <filesystem>
#include <fstream>

#include "app/core/config_test_fixture.h"
#include "app/core/data_file_names.h"
#include "app/core/period_state.h"
#include "app/core/semaphore_file.h"
#include "app/core/station_files.h"
#include "app/core/working_period.h"
#include "app/shell/agenda_entries.h"
#include "app/shell/command_dispatcher.h"
#include "app/shell/main_window.h"
#include "app/shell/shell_test_fixture.h"
#include "base/code_page_literal.h"
#include "base/message_box_script.h"
#include "base/rda_locks.h"
#include "base/system_helpers.h"
#include "base/shared_access.h"
#include "base/storage/dbase_table.h"
#include "base/storage/rda_file.h"
#include "codelists/cashiers.h"
#include "codelists/code_list_loading.h"
#include "codelists/movement_types.h"
#include "codelists/warehouses.h"
#include "platform/file_handle.h"
#include "platform/file_variable.h"
#include "stock/document_file.h"
#include "stock/document_header_dialog.h"
#include "stock/document_list.h"
#include "stock/document_list_window.h"
#include "stock/document_registry.h"
#include "stock/working_period_choice.h"
#include "codelists/line_accounts.h"
#include "app/core/param_files.h"
#include "testing/child_process.h"
#include "ui/input_field.h"
#include "ui/ui_test_support.h"

namespace kavlen {
namespace {

// Another station: it is in the network (the semaphore file open) and, when
// asked, registers a document number in the month's index.
KAVLEN_TEST_CHILD(DocumentStation) {
    // The station opens the semaphore for reading and writing and denies nothing to others, so its
    // handle can stand beside the one the test process holds on the same file.
    FileMode = kOpenReadWrite | kShareDenyNone;
    FileVar semaphore;
    AssignFile(semaphore, args.at(0));
    if (ResetFile(semaphore, 1) != 0) return 2;
    // The arguments are the semaphore file, the index file and the document number; with the
    // semaphore alone the child is just a station that is running.
    if (args.size() > 2) {
        TSeznamDokladu index(args.at(1), 0);
        if (!index.RegisterNumber(std::stoi(args.at(2)), 1002, 0)) return 3;
    }
    // The parent hears "ready" only once the semaphore is open and the number registered; a return
    // of 2 or 3 above comes without it, so the parent's check of the line fails. The child then
    // stays in the network until it is told to go or is killed.
    testing::TellParent("ready");
    testing::WaitForParent();
    return 0;
}

// Runs `act` on the next header dialog once it is shown.
void AnswerHeaderDialog(std::function<void(TPoriVetaA*)> act) {
    // The function holds a shared pointer to itself, which keeps it alive between the timer shots
    // after this call has returned.
    auto poll = std::make_shared<std::function<void()>>();
    *poll = [act = std::move(act), poll]() mutable {
        // Other modal windows, such as the list beneath, do not match and are passed over until
        // the header dialog is on top and visible.
        if (auto* d = dynamic_cast<TPoriVetaA*>(QApplication::activeModalWidget()); d && d->isVisible()) {
            // The action is moved into a local and the stored function emptied before it runs; the
            // emptying breaks the self-reference, and no further shot is queued.
            auto run = std::move(act);
            *poll = nullptr;
            run(d);
        } else {
            QTimer::singleShot(5, *poll);
        }
    };
    // The first look comes from the event loop, so this must be called before the key that opens
    // the dialog: that key press blocks until the dialog closes.
    QTimer::singleShot(0, *poll);
}

// Types into the field that has the focus (the dialog leads from field to field).
void Type(TInpStr* field, std::string_view text) {
    // A wrong focus is reported but does not stop the typing, so the dialog still moves on and the
    // test can finish.
    EXPECT_TRUE(field->hasFocus()) << text;
    field->clear();
    testing::TypeScreenText(field, text);
    QTest::keyClick(field, Qt::Key_Return);
}

// Each test starts the real main window over a small firm with two warehouses, one movement type
// and the period March 2026, then reaches the document agenda by a posted command or a menu entry.
class DocumentAgendaTest : public testing::ConfigTest {
protected:
    void SetUp() override {
        ConfigTest::SetUp();
        InstallAgendaEntries();
        OpenPartnerRegisterHook = nullptr;  // no partner file here: its absence would end the start
        testing::WriteParFile(File("PRG/KAVLEN.PAR"));
        testing::WriteEmptyTextBlocks(File("PRG/KAVLEN.RES"));
        testing::WriteWarehouses(File("FIRMA/KVC04.DAT"), 2);
        WriteMovementTypes();
        testing::WritePeriod(3, 26);
    }
    void TearDown() override {
        // The callbacks capture locals of the test body by reference, and those are gone by now,
        // so they are dropped before anything is closed.
        DocumentListCalls = {};
        CloseMonthDocumentFile();
        // The hooks are globals that outlive the test; they are cleared here so that nothing
        // installed for this firm is called by a later one.
        LoadCodeLists = FreeCodeLists = nullptr;
        OpenDocumentList = nullptr;
        RunDocumentPrePosting = DeletePeriodDocuments = DeleteDocumentIndex = nullptr;
        CloseDocumentFile = BackupPeriodIfChanged = DeleteStockTestMarkers = ReadFormulaSection = nullptr;
        TestWarehouseYearIntegrity = nullptr;
        FreeCashierList();
        FreeWarehouseList();
        FreeYearList();
        CloseSemaphoreFile();
        StationParFile.reset();
        FileErrorHook = nullptr;
        LockWaitHook = nullptr;
        RdaLockWaitHook = nullptr;
        RdaErrorHook = nullptr;
        DbfMessageHook = nullptr;
        ConfigTest::TearDown();
    }
    // Type 2: another receipt (characteristic 9) without header fields.
    void WriteMovementTypes() {
        MovementTypeRecord r{};
        r.code = 2;
        r.name = "Prijem";
        r.characteristic = 9;
        std::ofstream(File("FIRMA/KVC01.DAT"), std::ios::binary).write(reinterpret_cast<const char*>(&r), sizeof r);
    }
    // An ASSERT here leaves only this helper, not the calling test.
    static void Start(THlavni& window) {
        window.show();
        ASSERT_TRUE(QTest::qWaitFor([&] { return window.Trace.firstPaintDone; }, 20000));
        ASSERT_TRUE(window.Trace.startCheckPassed);
        // The year's data directory must exist before the month's document file can be created in
        // it.
        std::filesystem::create_directories(HostPath(WorkingPeriod.YearDataDir));
        CreateDocumentFile();
    }
    // The name follows the working period at the time of the call: after a switch to April it
    // names April's file.
    static std::string DataName() {
        return DocumentFileName(WorkingPeriod.MonthText, WorkingPeriod.YearText2, UserLetter);
    }
    // Command 102, posted to the main window as the other agendas post it;
    // returns once the agenda has closed again.
    static void OpenSecondWarehouse(THlavni&) {
        // The tag is reset first, otherwise a 102 left from an earlier dispatch would end the
        // first wait at once. The command runs inside that wait, so handlers for the modal windows
        // must be set before this call.
        LastDispatchedTag = 0;
        PostToMainWindow(102);
        ASSERT_TRUE(QTest::qWaitFor([] { return LastDispatchedTag == 102; }, 20000));
        ASSERT_TRUE(QTest::qWaitFor([] { return QApplication::activeModalWidget() == nullptr; }, 20000));
    }
    // The index entries of the month (from the file).
    static std::vector<DocumentIndexRecord> IndexEntries() {
        std::vector<DocumentIndexRecord> entries;
        // Reading the file rather than the open object shows what another station would see. A
        // file that cannot be opened gives no entries, and an incomplete last record is dropped.
        std::ifstream in(HostPath(DocumentIndexFileName(DataName())), std::ios::binary);
        DocumentIndexRecord e{};
        while (in.read(reinterpret_cast<char*>(&e), sizeof e)) entries.push_back(e);
        return entries;
    }
};

TEST_F(DocumentAgendaTest, Tag102InsertRegistersTheNumberAndAnEmptyDocumentLeaves) {
    THlavni window;
    Start(window);
    std::vector<DocumentIndexRecord> whileLines;
    int linesCommand = 0;
    // Stands in for the lines window: it adds no lines and copies the index at the moment the
    // document is still being entered.
    DocumentListCalls.runLines = [&](int command, int) {
        linesCommand = command;
        whileLines = IndexEntries();
    };
    MessageBoxScript script;
    bool listSeen = false;
    testing::OnNextModal([&](QWidget* modal) {
        auto* list = dynamic_cast<TDialogVetyA*>(modal);
        ASSERT_NE(list, nullptr);
        listSeen = true;
        list->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(list));
        EXPECT_EQ(list->windowTitle(), QString::fromUtf8("Seznam vystavených dokladů"));
        EXPECT_EQ(CurrentWarehouse, "01/002");
        AnswerHeaderDialog([&script](TPoriVetaA* d) {
            d->activateWindow();
            ASSERT_TRUE(QTest::qWaitForWindowActive(d));
            Type(d->dDoklad, "57");
            Type(d->dSklad, "1002");
            Type(d->dDP, "2");
            Type(d->InpStr7, "1503");
            // The pointer turns null if the dialog is deleted on closing, so the loop does not
            // touch a dead window. Twelve Enters bound the walk in case a field refuses to let go.
            QPointer<QWidget> alive = d;
            for (int i = 0; i < 12 && alive && alive->isVisible(); ++i)
                QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
            EXPECT_TRUE(!alive || !alive->isVisible()) << "OK closes the header dialog";
            // A dialog left open would block the Insert below for good, so the field and messages
            // are reported and Escape closes it.
            if (alive && alive->isVisible()) {
                ADD_FAILURE() << "field " << d->ActiveFieldNumber();
                for (const auto& box : script.Boxes()) ADD_FAILURE() << box.text;
                QTest::keyClick(d, Qt::Key_Escape);
            }
        });
        // This returns only after the header dialog and the lines callback are over, so the count
        // below is the final one.
        QTest::keyClick(list->ListBox, Qt::Key_Insert);
        EXPECT_EQ(list->ItemCount(), 0) << "the empty document left the list";
        QTest::keyClick(list->ListBox, Qt::Key_Escape);
    });
    OpenSecondWarehouse(window);
    // Without this the test would pass unseen if the list had never opened, since the checks above
    // sit in its handler.
    EXPECT_TRUE(listSeen);
    for (const auto& box : script.Boxes()) ADD_FAILURE() << box.text;
    EXPECT_EQ(linesCommand, 208) << "the lines window opens in entry mode";
    ASSERT_EQ(whileLines.size(), 1u);
    EXPECT_EQ(whileLines[0].number, 57);
    // The hold is kept in the warehouse field itself: the mark is added to the number, and taking
    // it off gives 1002 again.
    EXPECT_EQ(whileLines[0].warehouse, 1002 + kHeldMark) << "held by this station";
    // While the lines are entered the number is registered but points to no header record yet.
    EXPECT_EQ(whileLines[0].headerRecord, -1);
    const auto after = IndexEntries();
    ASSERT_EQ(after.size(), 1u);
    // The entry is not removed from the index: the one record stays and its header reference
    // becomes the deleted mark.
    EXPECT_EQ(after[0].headerRecord, kDeletedEntry);
}

TEST_F(DocumentAgendaTest, ANumberAnotherStationRegisteredIsRefused) {
    THlavni window;
    Start(window);
    {
        TDocumentFile f;  // the month's index exists
        f.Init(WorkingPeriod.MonthText, 0);
        f.Done();
    }
    testing::ChildProcess other("DocumentStation", {SemaphoreFileName(), DocumentIndexFileName(DataName()), "57"});
    ASSERT_EQ(other.ReadLine(), "ready");
    int lines = 0;
    DocumentListCalls.runLines = [&](int, int) { ++lines; };
    testing::OnNextModal([&](QWidget* modal) {
        auto* list = dynamic_cast<TDialogVetyA*>(modal);
        ASSERT_NE(list, nullptr);
        list->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(list));
        AnswerHeaderDialog([](TPoriVetaA* d) {
            d->activateWindow();
            ASSERT_TRUE(QTest::qWaitForWindowActive(d));
            Type(d->dDoklad, "57");
            // Enter would have led on to the warehouse; the focus staying here shows the number
            // was not accepted.
            EXPECT_TRUE(d->dDoklad->hasFocus()) << "the number is refused";
            QTest::keyClick(d, Qt::Key_Escape);
        });
        QTest::keyClick(list->ListBox, Qt::Key_Insert);
        QTest::keyClick(list->ListBox, Qt::Key_Escape);
    });
    MessageBoxScript script;
    OpenSecondWarehouse(window);
    ASSERT_FALSE(script.Boxes().empty());
    EXPECT_EQ(script.Boxes()[0].text, "Doklad již existuje!"_win.str());
    EXPECT_EQ(lines, 0);
    const auto entries = IndexEntries();
    ASSERT_EQ(entries.size(), 1u) << "one registration";
    // The one entry is the other station's, still held by it; the refused attempt added none of
    // its own.
    EXPECT_EQ(entries[0].warehouse, 1002 + kHeldMark);
    other.WriteLine("quit");
    EXPECT_EQ(other.Wait(), 0);
}

TEST_F(DocumentAgendaTest, UnlockingIsRefusedWhileAnotherStationRunsAndAllowedWhenAlone) {
    THlavni window;
    Start(window);
    {
        TDocumentFile f;
        f.Init(WorkingPeriod.MonthText, 0);
        ASSERT_TRUE(f.RegisterDocument(57, 1002, 0));  // held: a crashed lines window
        f.Done();
    }
    auto other = std::make_unique<testing::ChildProcess>("DocumentStation", std::vector<std::string>{SemaphoreFileName()});
    ASSERT_EQ(other->ReadLine(), "ready");
    MessageBoxScript script;
    script.Answer(kResultOk).Answer(kResultYes);  // the refusal, then the question
    testing::OnNextModal([&](QWidget* modal) {
        auto* list = dynamic_cast<TDialogVetyA*>(modal);
        ASSERT_NE(list, nullptr);
        ASSERT_EQ(list->ItemCount(), 1);
        // The first 213 meets the other station's open semaphore and may only show the refusal,
        // leaving the mark.
        list->HandleCommand(213);
        ASSERT_EQ(script.Boxes().size(), 1u);
        EXPECT_NE(script.Boxes()[0].text.find("Doklad může používat jiná stanice."_win.str()), std::string::npos);
        EXPECT_TRUE(DocumentFile->IsHeldAt(0)) << "refused while another station runs";
        // The killed process runs no closing code; the system releases its files. Waiting for its
        // end makes sure of that before the command is repeated.
        kill(other->Pid(), SIGKILL);
        other->Wait();
        list->HandleCommand(213);
        ASSERT_EQ(script.Boxes().size(), 2u);
        // The question contains the refusal's sentence too, so the warning word at the very start
        // is what tells the two apart.
        EXPECT_EQ(script.Boxes()[1].text.rfind("POZOR! Doklad může používat jiná stanice."_win.str(), 0), 0u);
        EXPECT_FALSE(DocumentFile->IsHeldAt(0)) << "alone: the mark is cleared after the question";
        QTest::keyClick(list->ListBox, Qt::Key_Escape);
    });
    OpenSecondWarehouse(window);
    const auto entries = IndexEntries();
    ASSERT_EQ(entries.size(), 1u);
    // Only the mark is gone; the registration of the number stays.
    EXPECT_EQ(entries[0].warehouse, 1002);
}

TEST_F(DocumentAgendaTest, RecreatingTheMonthFileEmptiesItAfterTheQuestion) {
    THlavni window;
    Start(window);
    {
        std::ofstream out(HostPath(DataName()), std::ios::binary);
        // One blank record gives the file a length, so the zero size below proves that it was
        // emptied.
        const DocumentRecord r{};
        out.write(reinterpret_cast<const char*>(&r), sizeof r);
    }
    MessageBoxScript script;
    script.Answer(kResultYes);
    window.MenuAction("NulDoklady")->trigger();
    ASSERT_FALSE(script.Boxes().empty()) << "the main window asks first";
    EXPECT_EQ(std::filesystem::file_size(HostPath(DataName())), 0u);
    ASSERT_NE(DocumentFile, nullptr) << "the month's documents are open again";
    EXPECT_EQ(DocumentFile->DocumentCount(), 0);
}

TEST_F(DocumentAgendaTest, PreassignmentRunsOverTheMonthAndClosesIt) {
    THlavni window;
    Start(window);
    // The flag is a global and may still be set, so it is lowered to show that this run raises it.
    AccountPreassignmentDone = false;
    MessageBoxScript script;
    window.MenuAction("Predkontace")->trigger();
    EXPECT_TRUE(AccountPreassignmentDone);
    EXPECT_EQ(DocumentFile, nullptr);
    for (const auto& box : script.Boxes()) ADD_FAILURE() << box.text;
}

TEST_F(DocumentAgendaTest, TheLastPeriodChoiceMakesTheMonthsFiles) {
    THlavni window;
    Start(window);
    testing::OnNextModal([](QWidget* modal) {
        auto* dialog = dynamic_cast<TEditObdobi*>(modal);
        ASSERT_NE(dialog, nullptr);
        dialog->InpStr1->setText(QStringLiteral("4"));
        dialog->InpStr2->setText(QStringLiteral("2026"));
        QTest::mouseClick(dialog->OKButton, Qt::LeftButton);
    });
    MessageBoxScript script;
    script.Answer(kResultYes);
    window.MenuAction("PoslObdobi")->trigger();
    EXPECT_EQ(WorkingPeriod.Month, 4);
    // The choice must reach the stored parameters as well as the period in memory.
    EXPECT_EQ(ParamRecord().currentMonth, 4);
    EXPECT_TRUE(std::filesystem::exists(HostPath(DataName())));
    EXPECT_TRUE(std::filesystem::exists(HostPath(StockCardFileName(CurrentWarehouse, "04", "26"))))
        << "the station's card file of the new month";
}

}  // namespace
}  // namespace kavlen
