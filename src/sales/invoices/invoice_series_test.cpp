// Invoice number series: the raise and give-back rules, the editor's
// refusals, and two stations raising different series at once.

#include <gtest/gtest.h>

#include <csignal>

#include <chrono>
#include <thread>

#include <filesystem>
#include <fstream>

#include "base/messages/message_box_script.h"
#include "base/text/code_page_literal.h"
#include "core/program/working_period.h"
#include "platform/file_handle.h"
#include "platform/file_system.h"
#include "platform/write_faults.h"
#include "sales/invoices/invoice_series.h"
#include "sales/invoices/sales_test_support.h"
#include "testing/child_process.h"
#include "testing/crash_walk.h"

namespace kavlen {
namespace {

using testing::ChildProcess;

InvoiceSeriesRecord Series(int type, std::int32_t first, std::int32_t last, std::int32_t lastGiven,
                           std::string name = "Řada") {
    InvoiceSeriesRecord r{};
    r.name = name;
    r.movementType = static_cast<std::uint8_t>(type);
    r.first = first;
    r.last = last;
    r.lastGiven = lastGiven;
    return r;
}

void WriteSeriesFile(const std::vector<InvoiceSeriesRecord>& records) {
    std::ofstream out(HostPath(WorkingPeriod.YearDataDir + "KVC07.DAT"),
                      std::ios::binary | std::ios::trunc);
    for (const InvoiceSeriesRecord& r : records)
        out.write(reinterpret_cast<const char*>(&r), sizeof r);
}

std::int32_t LastGiven(int type) {
    TCislaFaktur series;
    const int i = series.IndexOfType(type);
    return i < 0 ? -1 : series.Items[static_cast<std::size_t>(i)].lastGiven;
}

class InvoiceSeriesTest : public testing::InvoiceTest {};

// Deletes the first of the series, killed at the write args[0] (0: none;
// it then tells how many writes there were).
KAVLEN_TEST_CHILD(DeleteSeriesDying) {
    testing::SetUpInvoiceStation();
    TCislaFaktur series;
    SetWriteFault(std::stoi(args.at(0)), WriteFault::kKill);
    series.Delete(0);
    testing::TellParent(std::to_string(WritesCounted()));
    return 0;
}

TEST_F(InvoiceSeriesTest, AStationDyingWhileSavingLeavesTheOldOrTheNewSeries) {
    const std::vector<InvoiceSeriesRecord> old{Series(5, 1, 100, 7), Series(6, 101, 200, 150),
                                               Series(7, 0, 0, 3)};
    WriteSeriesFile(old);
    int writes = 0;
    {
        ChildProcess counter("DeleteSeriesDying", {"0"});
        writes = std::stoi(counter.ReadLine());
        ASSERT_EQ(counter.Wait(), 0);
    }
    ASSERT_GE(writes, 1);
    for (int nth = 1; nth <= writes; ++nth) {
        WriteSeriesFile(old);
        ChildProcess stopped("DeleteSeriesDying", {std::to_string(nth)});
        EXPECT_EQ(stopped.Wait(), 128 + SIGKILL);
        TCislaFaktur series;
        const bool unchanged = series.Items.size() == 3 && series.Items[0].lastGiven == 7;
        const bool deleted = series.Items.size() == 2 && series.Items[0].movementType == 6 &&
                             series.Items[0].lastGiven == 150 && series.Items[1].lastGiven == 3;
        EXPECT_TRUE(unchanged || deleted) << "killed at write " << nth;
    }
}

// A station whose series file is gone when it saves, held between its look
// for the file and its making of it until told "go".
KAVLEN_TEST_CHILD(SaveSeriesIntoMissingFile) {
    testing::SetUpInvoiceStation();
    TCislaFaktur series;
    DeleteFile(series.FileName);
    BeforeFileMadeForTest = [](const std::string&) {
        testing::TellParent("holding");
        testing::WaitForParent();
    };
    return series.SaveAll() ? 0 : 1;
}

// Another station makes the file and holds its series under the lock
// meanwhile: what it wrote stays until it lets the lock go.
TEST_F(InvoiceSeriesTest, AStationMakingTheMissingFileLeavesAnotherStationsSeriesUntilItsTurn) {
    ChildProcess station("SaveSeriesIntoMissingFile");
    ASSERT_EQ(station.ReadLine(), "holding");
    WriteSeriesFile({Series(5, 1, 100, 7)});
    {
        TCislaFaktur series;
        series.Load(true);
        station.WriteLine("go");
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        EXPECT_EQ(std::filesystem::file_size(HostPath(series.FileName)),
                  sizeof(InvoiceSeriesRecord));
    }
    EXPECT_EQ(station.Wait(), 0);
}

TEST_F(InvoiceSeriesTest, RaisesWrapAtTheIntervalEndAndAtTheNumberWidth) {
    struct Case {
        const char* what;
        std::int32_t first, last, lastGiven, stored;
        std::int32_t expected;
    };
    const Case cases[] = {
        {"interval end reached: back to its start", 100, 199, 198, 199, 99},
        {"inside the interval", 100, 199, 150, 160, 160},
        {"an older number changes nothing", 100, 199, 150, 120, 150},
        {"width 6 without interval: beyond 999998 is 0", 0, 0, 999998, 999999, 0},
        {"width 6 without interval", 0, 0, 5, 999998, 999998},
    };
    ASSERT_EQ(InvoiceNumberLength(), 6);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        WriteSeriesFile({Series(5, c.first, c.last, c.lastGiven)});
        ASSERT_TRUE(RaiseInvoiceNumber(5, c.stored));
        EXPECT_EQ(LastGiven(5), c.expected);
    }
    // Proposal: last given + 1 and the series' account; a type without one
    // keeps what it had.
    WriteSeriesFile({Series(5, 100, 199, 99)});
    std::int32_t number = 7, account = 0;
    NextInvoiceNumberOf(5, number, account);
    EXPECT_EQ(number, 100);
    number = 7;
    NextInvoiceNumberOf(6, number, account);
    EXPECT_EQ(number, 7);
    // Give-back: only the last number given.
    ASSERT_TRUE(GiveBackInvoiceNumber(5, 98));
    EXPECT_EQ(LastGiven(5), 99);
    ASSERT_TRUE(GiveBackInvoiceNumber(5, 99));
    EXPECT_EQ(LastGiven(5), 98);
}

TEST_F(InvoiceSeriesTest, TheEditorRefusesOverlapsAndSecondSeriesOfAType) {
    WriteSeriesFile({Series(5, 1, 100, 0)});
    struct Case {
        InvoiceSeriesRecord record;
        bool accepted;
        std::string message;
    };
    const Case cases[] = {
        {Series(6, 50, 150, 0), false, "Překrývá již existující interval"_kam.str()},
        {Series(6, 0, 1000, 0), false, "Překrývá již existující interval"_kam.str()},
        {Series(5, 300, 400, 0), false, "Číselná řada již existuje"_kam.str()},
        {Series(6, 101, 200, 0), true, ""},
    };
    for (const Case& c : cases) {
        MessageBoxScript script;
        TCislaFaktur series;
        EXPECT_EQ(series.TakeIn(c.record, -1), c.accepted)
            << c.record.first << ".." << c.record.last;
        if (!c.message.empty()) {
            ASSERT_EQ(script.Boxes().size(), 1u);
            EXPECT_EQ(script.Boxes()[0].text, PrepareBoxText(c.message));
        }
    }
    TCislaFaktur series;
    ASSERT_EQ(series.Items.size(), 2u);
    // Editing a series may keep its own interval.
    EXPECT_TRUE(series.TakeIn(Series(5, 1, 90, 3), 0));
}

TEST_F(InvoiceSeriesTest, ANameIsCutTo20Characters) {
    WriteSeriesFile({Series(5, 1, 100, 0, std::string(25, 'N'))});
    TCislaFaktur series;
    EXPECT_EQ(series.Items.at(0).name, std::string(20, 'N'));
    EXPECT_EQ(series.GetText(0), std::string(20, 'N') + "   5         0");
    ASSERT_TRUE(series.SaveAll());
    std::ifstream in(HostPath(series.FileName), std::ios::binary);
    InvoiceSeriesRecord r{};
    in.read(reinterpret_cast<char*>(&r), sizeof r);
    EXPECT_EQ(r.name.length, 20);
}

TEST_F(InvoiceSeriesTest, ANewYearStartsEverySeriesAtItsIntervalStart) {
    WriteSeriesFile({Series(5, 100, 199, 150), Series(6, 0, 0, 77)});
    const std::string lastYear = WorkingPeriod.YearText2;
    testing::SetPeriod(1, 2027);
    std::filesystem::create_directories(HostPath(WorkingPeriod.YearDataDir));
    CarrySeriesToYear(lastYear);
    EXPECT_EQ(LastGiven(5), 99);
    EXPECT_EQ(LastGiven(6), -1);

    // On a full disk the year's file stays as it was, never cut short.
    MessageBoxScript boxes;
    testing::ExpectFailedWritesLeaveOldOrNew(HostPath(WorkingPeriod.YearDataDir + "KVC07.DAT"),
                                             std::string(sizeof(InvoiceSeriesRecord), '\0'),
                                             [&] { CarrySeriesToYear(lastYear); });
}

// Raises one series 300 times, each to one more, and counts the raises
// it finds taken back.
KAVLEN_TEST_CHILD(RaiseSeries) {
    testing::SetUpInvoiceStation();
    testing::TellParent("ready");
    testing::WaitForParent();
    const int type = std::stoi(args.at(0));
    int lost = 0;
    for (int n = 1; n <= 300; ++n) {
        if (!RaiseInvoiceNumber(type, n)) return 2;
        // The other station's raise of its own series must not take ours back.
        if (LastGiven(type) < n) ++lost;
    }
    testing::TellParent("lost " + std::to_string(lost));
    return 0;
}

TEST_F(InvoiceSeriesTest, TwoStationsRaisingTwoSeriesAtOnceLoseNoRaise) {
    WriteSeriesFile({Series(5, 0, 0, 0), Series(6, 0, 0, 0)});
    ChildProcess a("RaiseSeries", {"5"}), b("RaiseSeries", {"6"});
    ASSERT_EQ(a.ReadLine(), "ready");
    ASSERT_EQ(b.ReadLine(), "ready");
    a.WriteLine("go");
    b.WriteLine("go");
    EXPECT_EQ(a.ReadLine(), "lost 0");
    EXPECT_EQ(b.ReadLine(), "lost 0");
    EXPECT_EQ(a.Wait(), 0);
    EXPECT_EQ(b.Wait(), 0);
    EXPECT_EQ(LastGiven(5), 300);
    EXPECT_EQ(LastGiven(6), 300);
}

}  // namespace
}  // namespace kavlen
