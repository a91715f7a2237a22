// The invoice commands of the main menu, reached through the main window.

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
#include "core/program/data_file_names.h"
#include "core/program/station_files.h"
#include "core/semaphore_file.h"
#include "platform/file_variable.h"
#include "sales/invoices/invoice_list.h"
#include "shell/installers/installers.h"
#include "shell/installers/subsystem_hooks.h"
#include "shell/main_window.h"
#include "shell/main_window_test_fixture.h"
#include "testing/child_process.h"

namespace kavlen {
namespace {

// Another station: it holds a file open (the semaphore file, as every
// running station does).
KAVLEN_TEST_CHILD(HoldFileOpen) {
    // Runs in a child process, so the file is held by somebody other than the program under test.
    // The word "open" is sent only after the file was opened, which lets the parent wait for that
    // state; exit code 2 means that opening failed. The file stays held until the parent writes a
    // line.
    FileVar file;
    AssignFile(file, args.at(0));
    if (ResetFile(file, 1) != 0) return 2;
    testing::TellParent("open");
    testing::WaitForParent();
    return 0;
}

// Drives the menu commands that clear the month's invoices and drop the invoice index, and judges
// them by the files on disk. WriteInvoice, called after the window has started, gives each test
// one stored invoice together with its index.
class SalesEntriesTest : public testing::MainWindowFirmTest {
protected:
    void SetUp() override {
        MainWindowFirmTest::SetUp();
        WriteFirm();
        // The duplicate-invoice hook is global: it is empty while a test runs, and TearDown puts
        // the saved one back.
        savedShowDuplicates_ = InvoiceListCalls.showDuplicateInvoices;
        InvoiceListCalls.showDuplicateInvoices = nullptr;
    }
    void TearDown() override {
        FreeCurrentInvoiceList();
        InvoiceListCalls.showDuplicateInvoices = savedShowDuplicates_;
        MainWindowFirmTest::TearDown();
    }
    // One stored invoice in the working month and the year's index.
    static void WriteInvoice() {
        // The year's directory has to exist before the month file is created in it. The number is
        // reserved before Store writes the header, and the list is freed at the end, so the menu
        // command doesn't start with the one used here.
        std::filesystem::create_directories(HostPath(WorkingPeriod.YearDataDir));
        EnsureInvoiceMonthFile(WorkingPeriod.MonthText, WorkingPeriod.YearText2);
        CreateInvoiceList(WorkingPeriod.MonthText);
        InvoiceHeaderRecord h{};
        InvoiceList->SetNew(h);
        ASSERT_TRUE(InvoiceList->ReserveNumber(h.number, 1, WorkingPeriod.MonthText));
        InvoiceList->Store(h, true);
        FreeCurrentInvoiceList();
    }
    std::function<void(const std::vector<std::string>&)> savedShowDuplicates_;
    static std::uintmax_t MonthSize() {
        // file_size throws when the file is missing, so a result of 0 means that the month file is
        // still there but empty.
        return std::filesystem::file_size(HostPath(InvoiceFileName(WorkingPeriod.MonthText)));
    }
    static bool IndexExists() { return std::filesystem::exists(HostPath(InvoiceIndexFileName())); }
};

TEST_F(SalesEntriesTest, NulFakturyAsksAndClearsTheMonthOnlyOnYes) {
    THlavni window;
    Start(window);
    WriteInvoice();
    // The size with one invoice stored; finding 277 again after the answer No shows that nothing
    // was cut off.
    ASSERT_EQ(MonthSize(), 277u);
    {
        // The block ends this script before the next one is created, so the box count of 1 covers
        // the refused run alone.
        MessageBoxScript script;
        script.Answer(kResultNo);
        window.MenuAction("NulFaktury")->trigger();
        ASSERT_EQ(script.Boxes().size(), 1u);
        EXPECT_EQ(script.Boxes()[0].text.rfind("Opravdu vymazat faktury"_win.str(), 0), 0u);
        EXPECT_EQ(MonthSize(), 277u);
    }
    MessageBoxScript script;
    script.Answer(kResultYes);
    window.MenuAction("NulFaktury")->trigger();
    EXPECT_EQ(MonthSize(), 0u);
    EXPECT_FALSE(IndexExists()) << "the index goes with the month's invoices";
}

TEST_F(SalesEntriesTest, IndexFakturDropsTheIndexOnlyWhenAloneInTheNetwork) {
    THlavni window;
    Start(window);
    WriteInvoice();
    ASSERT_TRUE(IndexExists());
    {
        testing::ChildProcess other("HoldFileOpen", {DataDirectory + "\\KAVLEN.SEM"});
        // Waits until the child really holds the semaphore file; without this the command could
        // run first and find itself alone.
        ASSERT_EQ(other.ReadLine(), "open");
        MessageBoxScript script;
        script.Answer(kResultYes);
        window.MenuAction("IndexFaktur")->trigger();
        // The first box takes the Yes, the second is the refusal.
        ASSERT_EQ(script.Boxes().size(), 2u);
        EXPECT_EQ(script.Boxes()[1].text, "Nelze zrušit index faktur, nejsi v síti sám!"_win.str());
        EXPECT_TRUE(IndexExists());
        other.WriteLine("quit");
        // Once the child has ended, its hold on the file is gone, so the second attempt runs with
        // no other station present.
        EXPECT_EQ(other.Wait(), 0);
    }
    MessageBoxScript script;
    script.Answer(kResultYes);
    window.MenuAction("IndexFaktur")->trigger();
    EXPECT_FALSE(IndexExists());
    // The next list rebuilds it from the month files.
    CreateInvoiceList(WorkingPeriod.MonthText);
    EXPECT_EQ(InvoiceList->Count(), 1);
}

}  // namespace
}  // namespace kavlen
