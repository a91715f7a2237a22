// The end of the program as a user reaches it: Alt+X in a line dialog
// leaves that dialog only, after asking; Alt+X in the main window ends the
// program, with the backup of the month's changed documents into the
// archive folder of the settings (or left out with Esc), and the station is
// free for the next start as soon as the main window has closed.

#include <gtest/gtest.h>

#include <time.h>

#include <QAbstractButton>
#include <QApplication>
#include <QButtonGroup>
#include <QListView>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <chrono>
#include <filesystem>
#include <fstream>

#include "base/files/shared_access.h"
#include "base/messages/message_box_script.h"
#include "base/text/code_page_literal.h"
#include "codelists/accounting/material_group_names_test_support.h"
#include "codelists/own_lists/movement_types.h"
#include "core/param_files.h"
#include "core/program/data_file_names.h"
#include "core/program/program_options.h"
#include "core/program/station_files.h"
#include "core/program/working_period.h"
#include "main_window_tests/support/card_probe_test_support.h"
#include "main_window_tests/support/document_entry_test_support.h"
#include "platform/host_path.h"
#include "print/channel/hardware_file.h"
#include "shell/main_window.h"
#include "shell/main_window_test_fixture.h"
#include "stock/cards/stock_item_fields.h"
#include "stock/documents/document_file.h"
#include "stock/documents/document_registry.h"
#include "testing/child_process.h"
#include "testing/program_output.h"
#include "ui/dialogs/input_field.h"
#include "ui/screen/ui_test_support.h"
#include "windows/period/archive/archive_dialogs.h"
#include "windows/stock/documents/document_line_dialog.h"
#include "windows/stock/documents/document_list_window.h"

namespace kavlen {

// A second start on this computer: whether the station's block file is held.
KAVLEN_TEST_CHILD(StationBlockHeld) {
    testing::TellParent(FileInUse(args.at(0)) ? "held" : "free");
    return 0;
}

namespace {

std::string BlockFileSeenByASecondStart() {
    testing::ChildProcess second("StationBlockHeld", {StationBlockFileName()});
    return second.ReadLine();
}

double ProcessCpuSeconds() {
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) / 1e9;
}

// Presses Esc in every window that opens from now on in this test.
void EscapeEveryWindow() {
    testing::OnNextModal([](QWidget* modal) {
        QTest::keyClick(modal->focusWidget() ? modal->focusWidget() : modal, Qt::Key_Escape);
        EscapeEveryWindow();
    });
}

class ProgramEndTest : public testing::MainWindowFirmTest {
protected:
    void SetUp() override {
        MainWindowFirmTest::SetUp();
        WriteFirm();
        MovementTypeRecord r{};
        r.code = 10;
        r.name = "Nakup";
        r.characteristic = 1;
        std::ofstream(File("FIRMA/KVC01.DAT"), std::ios::binary)
            .write(reinterpret_cast<const char*>(&r), sizeof r);
    }
    void TearDown() override {
        SetArchiveDriveBytes(' ', ' ');
        testing::CloseProgramCardFile();
        CloseMonthDocumentFile();
        MainWindowFirmTest::TearDown();
    }
    // With automatic archiving on, a document of March written into the open
    // month's file: the file's close offers the archive of the documents.
    void ChangeTheMonthsDocuments(std::int32_t number) {
        ProgramOptionsLow |= 1;
        std::filesystem::create_directories(File("FIRMA/DATA.R26"));
        std::ofstream(File("FIRMA/DATA.R26/KVF011.M03"), std::ios::binary) << "invoices";
        const std::string documents = HostPath(DocumentFileName("03", "26", UserLetter));
        std::filesystem::remove(documents);
        CreateDocumentFile();
        std::filesystem::last_write_time(
            documents, std::filesystem::last_write_time(documents) - std::chrono::hours(1));
        OpenDocumentFile("03");
        ASSERT_TRUE(DocumentFile);
        ASSERT_TRUE(DocumentFile->RegisterDocument(number, 1001, 0));
        DocumentRecord head{};
        TDocumentFile::InitRecord(head);
        head.flags = kDocMovement | kDocNoCardEffect;
        head.ordinal = 1;
        head.number = number;
        head.warehouse = 1001;
        head.movementType = 10;
        head.dayMonth = 1503;
        std::int32_t recno = -1;
        DocumentFile->WriteMovementRecord(head, recno, -1, kOpNew, true);
        DocumentFile->ReleaseDocument(number);
    }
};

// Alt+X with half a line typed asks first: "Ne" keeps the line as typed,
// "Ano" leaves the line dialog; the program goes on either way.
TEST_F(ProgramEndTest, AltXInALineDialogAsksAndLeavesOnlyTheDialog) {
    THlavni window;
    Start(window);
    SingleEntryBookkeeping = true;
    testing::NameEveryMaterialGroup();  // its groups are named
    std::filesystem::create_directories(HostPath(WorkingPeriod.YearDataDir));
    CreateDocumentFile();
    testing::CreateWarehouseCards("01/001");
    MessageBoxScript script;
    script.Answer(kResultNo).Answer(kResultYes);
    std::string keptName;
    bool keptOpen = false;
    bool left = false;
    testing::OnNextModalOf<TDialogVetyA>([&](TDialogVetyA* list) {
        testing::OnNextModalOf<TPoriVetaA>([](TPoriVetaA* d) {
            testing::TypeAndEnter(d->dDoklad, "57");
            testing::TypeAndEnter(d->dSklad, "1001");
            testing::TypeAndEnter(d->dDP, "10");
            testing::TypeAndEnter(d->InpStr7, "1503");
            QPointer<QWidget> alive = d;
            for (int i = 0; i < 12 && alive && alive->isVisible() &&
                            !dynamic_cast<TPoriVetaB*>(QApplication::activeModalWidget());
                 ++i)
                QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        });
        testing::OnNextModalOf<TPoriVetaB>([&](TPoriVetaB* d) {
            testing::TypeAndReturn(d->SklPol, "100");
            d->Nazev->setFocus();
            d->Nazev->clear();
            testing::TypeScreenText(d->Nazev, "Sroub");
            QTest::keyClick(d->Nazev, Qt::Key_X, Qt::AltModifier);
            EXPECT_TRUE(QTest::qWaitFor([&] { return script.Boxes().size() == 1; }));
            QTest::qWait(50);
            keptOpen = d->isVisible();
            keptName = QStringToScreen(d->Nazev->text());
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_X, Qt::AltModifier);
            left = QTest::qWaitFor([&] { return !d->isVisible(); });
            EscapeEveryWindow();
        });
        QTest::keyClick(list->ListBox, Qt::Key_Insert);
    });
    testing::PostAndWait(101);
    EXPECT_TRUE(keptOpen);
    EXPECT_EQ(keptName, "Sroub");
    EXPECT_TRUE(left);
    ASSERT_EQ(script.Boxes().size(), 2u);
    EXPECT_EQ(script.Boxes()[0].text, "Opustit okno bez uložení rozepsaných údajů?"_win);
    EXPECT_TRUE(window.isVisible()) << "the program goes on";
    EXPECT_TRUE(window.Trace.closeSteps.empty());
    SingleEntryBookkeeping = false;
}

// Alt+X in the main window after the month's documents changed: the archive
// dialog offers a drive there is (a new firm names none) or the one of the
// settings, takes no diskette, does not spin while it waits, and Esc leaves
// the backup out. A second start finds the station free once the window
// has closed, while this process still runs.
TEST_F(ProgramEndTest, TheBackupAtTheEndGoesToTheArchiveFolderOrIsLeftOutWithEsc) {
    struct Case {
        const char* name;
        char drive;             // of the archive settings, ' ' none
        const char* directory;  // of the archive settings
        bool escape;
        const char* archive;  // where it lands, "" nowhere
    };
    const Case cases[] = {
        {"a new firm's settings", ' ', "", false, "KVD-0326.ZIP"},
        {"drive F, folder ARCH", 'F', "\\ARCH", false, "ARCH/KVD-0326.ZIP"},
        {"left out with Esc", 'F', "\\ARCH", true, ""},
    };
    for (const Case& c : cases) {
        std::filesystem::remove(File("KVD-0326.ZIP"));
        std::filesystem::remove_all(File("ARCH"));
        THlavni window;
        Start(window);
        EXPECT_EQ(BlockFileSeenByASecondStart(), "held") << c.name;
        SetArchiveDriveBytes(c.drive, ' ');
        ParamRecord().archiveMediumKind = 0;  // "vyjímatelné", as a new firm has it
        ParamRecord().archiveDirectory = c.directory;
        ChangeTheMonthsDocuments(static_cast<std::int32_t>(5 + (&c - cases)));
        MessageBoxScript script;
        bool offered = false;
        bool cancellable = false;
        std::string drive;
        double cpu = -1;
        testing::OnNextModalOf<TDialogArc>([&](TDialogArc* d) {
            offered = true;
            cancellable = d->CancelButton()->isEnabled();
            if (QAbstractButton* b = d->Drives()->checkedButton())
                drive = QStringToScreen(b->text()).substr(0, 2);
            const double before = ProcessCpuSeconds();
            QTest::qWait(1000);
            cpu = ProcessCpuSeconds() - before;
            QTest::keyClick(d, c.escape ? Qt::Key_Escape : Qt::Key_Return);
        });
        ASSERT_TRUE(testing::ShowActive(&window));
        QTest::keyClick(&window, Qt::Key_X, Qt::AltModifier);
        EXPECT_TRUE(QTest::qWaitFor([&] { return !window.isVisible(); }, 30000)) << c.name;
        EXPECT_TRUE(offered) << c.name;
        EXPECT_TRUE(cancellable) << c.name;
        EXPECT_EQ(drive, c.drive == ' ' ? "C:" : "F:") << c.name;
        EXPECT_LT(cpu, 0.5) << c.name << ": the waiting dialog uses the processor";
        for (const auto& box : script.Boxes()) ADD_FAILURE() << c.name << ": " << box.text;
        EXPECT_EQ(BlockFileSeenByASecondStart(), "free") << c.name;
        if (*c.archive == '\0') {
            EXPECT_FALSE(std::filesystem::exists(File("KVD-0326.ZIP"))) << c.name;
            EXPECT_FALSE(std::filesystem::exists(File("ARCH"))) << c.name;
        } else {
            int exitCode = -1;
            testing::ProgramOutput({"unzip", "-tq", File(c.archive)}, &exitCode);
            EXPECT_EQ(exitCode, 0) << c.name;
        }
        testing::ResetAfterMainWindow();
    }
}

}  // namespace
}  // namespace kavlen
