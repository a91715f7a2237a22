/*
 * Drives the consistency test with hand-made cards and judges it by the message boxes it raises.
 * The cases write a closing value into one month and an opening value into the next, start the
 * daily or the yearly run, and count what MessageBoxScript caught. The fixture clears the day
 * files around each case, because a key left by an earlier case would make the daily run skip the
 * warehouse. Two cases bring in a second process: another station holding the lock, and a Python
 * reader of the day file.
 */
#include "stock/posting/stock_consistency_check.h"

#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/wait.h>

#include <chrono>
#include <thread>

#include "base/files/text_ini.h"
#include "base/messages/message_box_script.h"
#include "base/text/code_page_literal.h"
#include "core/param_files.h"
#include "core/program/param_record.h"
#include "core/program_ini.h"
#include "platform/file_system.h"
#include "stock/documents/exclusive_open.h"
#include "stock/posting/stock_card_test_support.h"
#include "testing/child_process.h"

// POSIX leaves this declaration to the program; posix_spawnp passes the environment on to python3.
extern char** environ;

namespace kavlen {
namespace {

// Another station in the middle of the same test: it holds Testuj.Loc,
// notes the warehouse as tested today, and lets go a moment later.
KAVLEN_TEST_CHILD(ConsistencyTestingStation) {
    testing::SetUpStation();
    FileVar lock;
    OpenExclusiveWaiting(lock, DataDirectory + "\\Testuj.Loc", 128, true);
    // The parent goes on only after this line, so its own test surely meets the lock already held.
    testing::TellParent("held");
    // The key is written while the lock is still held: a station that gets the lock next must find
    // it, or it would test the warehouse again.
    WriteIniString(DayFileName(), "MatrSou", DayKey("01/001"), "");
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    CloseIfOpen(lock);
    return 0;
}

class ConsistencyTest : public testing::CardTest {
protected:
    // One card of item 100 in a card file of the warehouse.
    void WriteCard(std::string_view month, double closing, double opening) {
        const std::string code = testing::CardWarehouseCode();
        // The working month's file is not created here, so it has to exist already; InitKeyed
        // below would fail without it.
        if (month != WorkingPeriod.MonthText)
            CreateStockCardFile(code, month, WorkingPeriod.YearText2);
        TStockCardFile file;
        // A failed ASSERT leaves this helper only, and the calling test runs on without its card.
        ASSERT_TRUE(file.InitKeyed(code, month, WorkingPeriod.YearText2));
        StockCardRecord card{};
        card.item = TextToItemKey("100", ItemKeyType());
        card.flags = 1;
        // One card carries both ends of its month: the check compares this value with the next
        // month's opening, and the opening below with the previous month's closing.
        card.balanceValue = closing;
        card.monthOpeningValue = opening;
        file.InsertOrUpdate(&card);
        file.Done();
    }
    void SetUp() override {
        testing::CardTest::SetUp();
        // The card file opened by the base set-up is closed first, so that WriteCard works through
        // its own TStockCardFile.
        CloseCardFile();
        // Hand-made cards without lines: the comparison with the month's
        // lines (card_line_check_test.cpp) stays out of these tests.
        CloseMonthDocumentFile();
        DeleteDayFiles();
    }
    void TearDown() override {
        DeleteDayFiles();
        testing::CardTest::TearDown();
    }
};

TEST_F(ConsistencyTest, AcceptsFourHundredthsAndReportsSixOnceADay) {
    struct Case {
        double opening;
        bool reported;
    } cases[] = {{100.04, false}, {99.96, false}, {100.06, true}, {99.94, true}};
    // February closes at 100. An opening of 100.04 or 99.96 is 0.04 away and passes; 100.06 or
    // 99.94 is 0.06 away and raises one box, so both signs of the difference are covered.
    for (const Case& c : cases) {
        // Without this the key noted in the first round would silence the later ones.
        DeleteDayFiles();
        WriteCard("02", 100, 0);
        WriteCard("03", 0, c.opening);
        MessageBoxScript script;
        EXPECT_TRUE(RunDailyConsistencyTest("01/001"));
        ASSERT_EQ(script.Boxes().size(), c.reported ? 1u : 0u) << c.opening;
        if (c.reported) {
            EXPECT_NE(script.Boxes()[0].text.find(
                          "Počáteční stav neodpovídá zůstatku z min. měsíce."_win.str()),
                      std::string::npos);
        }
        // The second run finds the day key, so the box count must stay where the first run left
        // it.
        RunDailyConsistencyTest("01/001");
        EXPECT_EQ(script.Boxes().size(), c.reported ? 1u : 0u) << "tested once a day";
    }
}

// With no February card file there is nothing to compare the opening of 250 with, however large it
// is.
TEST_F(ConsistencyTest, AMissingPreviousMonthNeverReports) {
    WriteCard("03", 0, 250);
    MessageBoxScript script;
    RunDailyConsistencyTest("01/001");
    EXPECT_TRUE(script.Boxes().empty());
}

TEST_F(ConsistencyTest, TheDayFileIsAnIniFileOthersRead) {
    WriteCard("03", 0, 0);
    MessageBoxScript script;
    RunDailyConsistencyTest("01/001");
    const std::string path = HostPath(DayFileName());
    // optionxform=str stops configparser from lower-casing keys. A file that cannot be read is
    // passed over by read(), so a missing day file also ends in exit code 1.
    const char* script_ =
        "import configparser,sys\n"
        "c=configparser.ConfigParser()\nc.optionxform=str\nc.read(sys.argv[1])\n"
        "sys.exit(0 if c.has_option('MatrSou','01/001-03.26') else 1)\n";
    const char* argv[] = {"python3", "-c", script_, path.c_str(), nullptr};
    pid_t pid = 0;
    ASSERT_EQ(
        posix_spawnp(&pid, "python3", nullptr, nullptr, const_cast<char* const*>(argv), environ),
        0);
    int status = 0;
    waitpid(pid, &status, 0);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
}

TEST_F(ConsistencyTest, AStationMeetingAnotherStationsTestWaitsAndSkips) {
    WriteCard("02", 100, 0);
    WriteCard("03", 0, 50);  // would be reported
    testing::ChildProcess other("ConsistencyTestingStation");
    // Reading this line first fixes the order; otherwise this station could take the lock before
    // the other one and report the cards.
    ASSERT_EQ(other.ReadLine(), "held");
    MessageBoxScript script;
    RunDailyConsistencyTest("01/001");
    EXPECT_TRUE(script.Boxes().empty()) << "the other station has tested it today";
    EXPECT_EQ(other.Wait(), 0);
}

// February closes at 100 and March opens at 90; the box names March, the month whose opening is
// wrong.
TEST_F(ConsistencyTest, YearlyRunNamesTheMonth) {
    WriteCard("02", 100, 0);
    WriteCard("03", 0, 90);
    MessageBoxScript script;
    TestWarehouseYear("01/001");
    ASSERT_EQ(script.Boxes().size(), 1u);
    EXPECT_NE(script.Boxes()[0].text.find(" za měsíc březen 2026 "_win.str()), std::string::npos);
    EXPECT_FALSE(FileOrFolderExists(DayFileName())) << "the yearly run keeps no day key";
}

// The start date is measured against the working period: an earlier month
// of the yearly run is tested even when it lies before the start.
TEST_F(ConsistencyTest, TheStartDateIsMeasuredByTheWorkingPeriod) {
    const DateNum saved = ParamRecord().installationDate;
    // The start is set to 1 March 2026, the working month, so the February mismatch of 100 against
    // 90 lies before it and must still be reported.
    ParamRecord().installationDate = EncodeDateNum(1, 3, 2026);
    WriteCard("01", 100, 0);
    WriteCard("02", 0, 90);
    MessageBoxScript script;
    TestWarehouseYear("01/001");
    // Restored before the assertions, because a failing ASSERT returns at once and would leave the
    // changed date to later tests.
    ParamRecord().installationDate = saved;
    ASSERT_EQ(script.Boxes().size(), 1u);
    EXPECT_NE(script.Boxes()[0].text.find(" za měsíc únor 2026 "_win.str()), std::string::npos);
}

}  // namespace
}  // namespace kavlen
