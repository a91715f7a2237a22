// The stock cards' commands reached through the main window, as a user reaches them.

#include <gtest/gtest.h>

#include <QAction>
#include <QTest>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "base/files/rda_locks.h"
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
#include "core/program/item_keys.h"
#include "core/program/station_files.h"
#include "core/semaphore_file.h"
#include "partners/partner_calls.h"
#include "platform/file_variable.h"
#include "shell/installers/subsystem_hooks.h"
#include "shell/main_window.h"
#include "shell/main_window_test_fixture.h"
#include "stock/posting/stock_card_file.h"
#include "testing/child_process.h"
#include "windows/codelists/code_list_loading.h"

namespace kavlen {
namespace {

// Another station with a file open.
KAVLEN_TEST_CHILD(HoldStockFile) {
    // The file variable lives until the child returns, so the file stays open for as long as the
    // child waits. Exit code 2 reports that the open failed, and in that case the parent never
    // reads "open".
    FileVar file;
    AssignFile(file, args.at(0));
    if (ResetFile(file, 48) != 0) return 2;
    testing::TellParent("open");
    testing::WaitForParent();
    return 0;
}

// Each test gets a written firm and a main window, and drives the menu actions against raw files.
// The helpers build files byte by byte, so the expectations rest on what is on disk and not on the
// program's own card reader.
class StockEntriesTest : public testing::MainWindowFirmTest {
protected:
    void SetUp() override {
        MainWindowFirmTest::SetUp();
        WriteFirm();
    }
    void TearDown() override {
        // The card file and price list are program-wide and a menu command may leave them open, so
        // they are closed before the base fixture tears down.
        CloseCardFile();
        partner_calls::ClosePriceList();
        MainWindowFirmTest::TearDown();
    }
    static bool Exists(const std::string& programPath) {
        return std::filesystem::exists(HostPath(programPath));
    }
    static std::string Code() { return WarehouseCodeAt(1); }
    static std::string CardName() {
        return StockCardFileName(Code(), WorkingPeriod.MonthText, WorkingPeriod.YearText2);
    }
    // The warehouse's card file of the working month as if it held one card:
    // the header counts a record and a slot follows.
    static void WriteCards() {
        CreateStockCardFile(Code(), WorkingPeriod.MonthText, WorkingPeriod.YearText2);
        // Opening with both in and out keeps the file just created; out alone would truncate it
        // and lose the header.
        std::fstream f(HostPath(CardName()), std::ios::binary | std::ios::in | std::ios::out);
        const char one[2] = {1, 0};
        // Sets four little-endian header words to 1. The one at offset 6 is the card count that
        // the NulKarty test later expects to find back at 0.
        for (std::streamoff at : {0, 2, 4, 6}) f.seekp(at).write(one, 2);
        f.seekp(0, std::ios::end);
        // The slot has the same 233 bytes as the header slot and goes after whatever the file
        // already holds.
        std::string slot(233, '\0');
        slot[0] = 3;
        slot[1] = slot[2] = slot[3] = '1';
        slot[11] = 1;
        f.write(slot.data(), static_cast<std::streamsize>(slot.size()));
    }
    static std::string NameIndexName() {
        return WorkingPeriod.YearDataDir + "KVM01001.J" + WorkingPeriod.MonthText;
    }
    static void Touch(const std::string& programPath) {
        // One byte is enough, since the tests only ask whether the file exists; an existing file
        // is overwritten.
        std::ofstream(HostPath(programPath), std::ios::binary) << "x";
    }
};

TEST_F(StockEntriesTest, NulKartyAnsweredYesLeavesAnEmptyCardFileOfThePeriod) {
    THlavni window;
    Start(window);
    WriteCards();
    MessageBoxScript script;
    // The answer has to be queued before the trigger, because the question comes up while the
    // action runs.
    script.Answer(kResultYes);
    window.MenuAction("NulKarty")->trigger();
    ASSERT_EQ(script.Boxes().size(), 1u);
    // A result of 0 from rfind with start 0 means the text begins with this question; whatever
    // follows the warehouse code is not compared.
    EXPECT_EQ(script.Boxes()[0].text.rfind("Opravdu vynulovat sklad "_win.str() + Code(), 0), 0u);

    std::ifstream in(HostPath(CardName()), std::ios::binary);
    const std::string bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    // Stops the test here on a wrong size, as the checks below index up to byte 20.
    ASSERT_EQ(bytes.size(), 233u) << "the header slot alone";
    auto word = [&](std::size_t at) {
        // Low byte first: bytes 26 and 0 give 26 + 0 * 256 = 26. Going through unsigned char keeps
        // bytes of 128 and more from turning negative.
        return static_cast<int>(static_cast<unsigned char>(bytes[at])) |
               static_cast<int>(static_cast<unsigned char>(bytes[at + 1])) << 8;
    };
    EXPECT_EQ(word(6), 0) << "no cards";
    EXPECT_EQ(word(14), 3);
    EXPECT_EQ(word(16), 26);
    EXPECT_EQ(bytes[20], 1) << "closed";
}

TEST_F(StockEntriesTest, NulKartyAnsweredNoKeepsTheCards) {
    THlavni window;
    Start(window);
    WriteCards();
    // Measured after WriteCards, so it includes the appended card slot; emptying the file would
    // make it shorter.
    const auto size = std::filesystem::file_size(HostPath(CardName()));
    MessageBoxScript script;
    script.Answer(kResultNo);
    window.MenuAction("NulKarty")->trigger();
    EXPECT_EQ(std::filesystem::file_size(HostPath(CardName())), size);
}

TEST_F(StockEntriesTest, IndexySkladuDropsTheIndexesButNotOneAnotherStationHolds) {
    THlavni window;
    Start(window);
    WriteCards();
    const std::string names = NameIndexName();
    // Kept as a lambda because the first run deletes all three files and the second part needs
    // them again.
    auto makeIndexes = [&] {
        Touch(names);
        Touch(CardIndexFileName(WorkingPeriod.MonthText, 1));
        Touch(CardIndexFileName(WorkingPeriod.MonthText, 2));
    };
    makeIndexes();
    // Without these checks the later "no longer exists" expectations would also pass if the files
    // had never been made.
    ASSERT_TRUE(Exists(names));
    ASSERT_TRUE(Exists(CardIndexFileName(WorkingPeriod.MonthText, 2)));
    {
        // The inner block ends this script before the second one is set up, so the box counts
        // start afresh.
        MessageBoxScript script;
        script.Answer(kResultYes);
        window.MenuAction("IndexySkladu")->trigger();
        ASSERT_EQ(script.Boxes().size(), 1u);
        EXPECT_EQ(script.Boxes()[0].text.rfind("Opravdu vymazat indexy skladů"_win.str(), 0), 0u);
        EXPECT_FALSE(Exists(names));
        EXPECT_FALSE(Exists(CardIndexFileName(WorkingPeriod.MonthText, 1)));
        EXPECT_FALSE(Exists(CardIndexFileName(WorkingPeriod.MonthText, 2)));
        EXPECT_TRUE(Exists(CardName())) << "the cards stay";
    }
    makeIndexes();
    testing::ChildProcess other("HoldStockFile", {names});
    // Waits until the child really has the file open; triggering earlier would race with it and
    // the index might still be deletable.
    ASSERT_EQ(other.ReadLine(), "open");
    MessageBoxScript script;
    script.Answer(kResultYes);
    window.MenuAction("IndexySkladu")->trigger();
    // The question comes first and the sharing notice second. The held name index stays, yet the
    // item index is still removed, so one failure must not end the command early.
    ASSERT_EQ(script.Boxes().size(), 2u);
    EXPECT_EQ(script.Boxes()[1].text, "Index sdílen, nelze zrušit"_win.str());
    EXPECT_TRUE(Exists(names));
    EXPECT_FALSE(Exists(CardIndexFileName(WorkingPeriod.MonthText, 1))) << "the item index is free";
    // Lets the child finish; exit code 0 then confirms that it had opened the file.
    other.WriteLine("quit");
    EXPECT_EQ(other.Wait(), 0);
}

}  // namespace
}  // namespace kavlen
