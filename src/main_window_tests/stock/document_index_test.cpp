// The documents' commands reached through the main window, as a user reaches them.

#include <gtest/gtest.h>

#include <QAction>
#include <QTest>
#include <filesystem>
#include <fstream>

#include "base/files/rda_locks.h"
#include "base/files/shared_access.h"
#include "base/messages/message_box_script.h"
#include "base/storage/dbase_table.h"
#include "base/storage/rda_file.h"
#include "base/storage/std_file.h"
#include "base/text/code_page_literal.h"
#include "codelists/own_lists/cashiers.h"
#include "codelists/own_lists/warehouses.h"
#include "core/config_test_fixture.h"
#include "core/period_state.h"
#include "core/program/station_files.h"
#include "core/semaphore_file.h"
#include "platform/file_variable.h"
#include "shell/installers/subsystem_hooks.h"
#include "shell/main_window.h"
#include "shell/main_window_test_fixture.h"
#include "stock/documents/document_file.h"
#include "stock/documents/document_registry.h"
#include "testing/child_process.h"

namespace kavlen {
namespace {

// Another station with the month's document file open.
KAVLEN_TEST_CHILD(OpenDocumentData) {
    FileVar file;
    AssignFile(file, args.at(0));
    // A failed open ends the child with code 2 before it reports, so the parent never reads "open"
    // and its test stops there.
    if (ResetFile(file, sizeof(DocumentRecord)) != 0) return 2;
    testing::TellParent("open");
    // The file has to stay open while the parent runs the command; returning earlier would end the
    // process and release it.
    testing::WaitForParent();
    return 0;
}

// Paths come from the global WorkingPeriod and UserLetter, so the period must be set before
// WriteMonthFiles or DataName is used; each test calls Start first.
class DocumentEntriesTest : public testing::MainWindowFirmTest {
protected:
    void SetUp() override {
        MainWindowFirmTest::SetUp();
        WriteFirm();
    }
    void TearDown() override { MainWindowFirmTest::TearDown(); }
    // The month's document file with its index and lock file.
    void WriteMonthFiles() {
        std::filesystem::create_directories(HostPath(WorkingPeriod.YearDataDir));
        CreateDocumentFile();
        TDocumentFile f;
        f.Init(WorkingPeriod.MonthText, 0);
        f.RegisterDocument(1, 1001, 1);
        f.BeginUpdate();
        f.EndUpdate();
        // Ends this object's use of the files before a test triggers the command, which refuses
        // while the documents are open elsewhere.
        f.Done();
    }
    // A program path, from which DocumentIndexFileName derives the index's name; Exists turns it
    // into a host path.
    static std::string DataName() {
        return DocumentFileName(WorkingPeriod.MonthText, WorkingPeriod.YearText2, UserLetter);
    }
    static bool Exists(const std::string& programPath) {
        return std::filesystem::exists(HostPath(programPath));
    }
};

TEST_F(DocumentEntriesTest, IndexDokladuAsksAndDropsTheIndexAndTheLockFile) {
    THlavni window;
    Start(window);
    WriteMonthFiles();
    // Without these two checks the later "is gone" expectations would also pass if the files had
    // never been made.
    ASSERT_TRUE(Exists(DocumentIndexFileName(DataName())));
    ASSERT_TRUE(Exists(DocumentLockFileName()));
    MessageBoxScript script;
    // Queued before the trigger, because the question comes up while the command is running.
    script.Answer(kResultYes);
    window.MenuAction("IndexDokladu")->trigger();
    ASSERT_EQ(script.Boxes().size(), 1u);
    // rfind from position 0 tests only the beginning, so the question may go on after these words.
    EXPECT_EQ(script.Boxes()[0].text.rfind("Opravdu vymazat index dokladů"_win.str(), 0), 0u);
    EXPECT_FALSE(Exists(DocumentIndexFileName(DataName())));
    EXPECT_FALSE(Exists(DocumentLockFileName()));
    EXPECT_TRUE(Exists(DataName())) << "the documents stay";

    TDocumentFile f;  // the next open rebuilds the index
    f.Init(WorkingPeriod.MonthText, 0);
    EXPECT_TRUE(f.OK());
    EXPECT_TRUE(Exists(DocumentIndexFileName(DataName())));
}

TEST_F(DocumentEntriesTest, IndexDokladuRefusesWhileAnotherStationHasTheDocuments) {
    THlavni window;
    Start(window);
    WriteMonthFiles();
    testing::ChildProcess other("OpenDocumentData", {DataName()});
    // Waiting for the report makes sure the other process holds the file before the command runs.
    ASSERT_EQ(other.ReadLine(), "open");
    MessageBoxScript script;
    script.Answer(kResultYes);
    window.MenuAction("IndexDokladu")->trigger();
    // Box 0 is the question, answered yes, and box 1 the refusal, so it is the sharing and not the
    // answer that keeps the index.
    ASSERT_EQ(script.Boxes().size(), 2u);
    EXPECT_EQ(script.Boxes()[1].text, "Datový soubor sdílen, index nelze zrušit"_win.str());
    EXPECT_TRUE(Exists(DocumentIndexFileName(DataName())));
    EXPECT_TRUE(Exists(DocumentLockFileName()));
    other.WriteLine("quit");
    // Code 0 means the child opened the file and was released by the line above; a failed open
    // would give 2.
    EXPECT_EQ(other.Wait(), 0);
}

TEST_F(DocumentEntriesTest, AnsweringNoKeepsTheIndex) {
    THlavni window;
    Start(window);
    WriteMonthFiles();
    MessageBoxScript script;
    script.Answer(kResultNo);
    window.MenuAction("IndexDokladu")->trigger();
    EXPECT_TRUE(Exists(DocumentIndexFileName(DataName())));
}

}  // namespace
}  // namespace kavlen
