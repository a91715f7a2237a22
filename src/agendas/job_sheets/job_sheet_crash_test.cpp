// A station stopped at every write of a January carry-over (killed, or its
// write failing): the new year's job-sheet file is complete or absent, and
// the next open makes it complete, every chain walking to its end. Stations
// stopped while appending lines, at every write and, beside a busy station,
// at random moments of whole window sessions: every chain walks to its end
// and 906 keeps every live sheet.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "agendas/job_sheets/job_sheet_files.h"
#include "agendas/job_sheets/job_sheet_lists.h"
#include "agendas/job_sheets/job_sheet_test_support.h"
#include "base/messages/message_box_script.h"
#include "base/text/code_page_literal.h"
#include "base/text/text_routines.h"
#include "core/program/working_period.h"
#include "platform/host_path.h"
#include "platform/write_faults.h"
#include "stock/documents/document_test_support.h"
#include "stock/posting/stock_card_file.h"
#include "testing/child_process.h"
#include "testing/crash_walk.h"

namespace kavlen {
namespace {

// The reader's view of a year without record numbers: the sheets with their
// flags, and the contents of their chains in chain order.
std::vector<std::string> Shape(int year) {
    std::vector<std::string> shape;
    for (const std::string& line : testing::ReadJobSheets(year)) {
        std::istringstream words(line);
        std::string tag, number, word;
        words >> tag >> number;
        if (tag == "lines") continue;
        std::string out = tag + " " + number;
        for (int n = 0; words >> word; ++n) {
            if (tag == "sheet") {
                if (n < 2) out += " " + word;  // customer and flags; the heads are record numbers
            } else {
                out += " " + word.substr(word.find(':') + 1);
            }
        }
        shape.push_back(out);
    }
    return shape;
}

KAVLEN_TEST_CHILD(StoppedJobSheetCarry) {
    testing::SetUpStation();
    testing::SetPeriod(1, 2027);
    MessageBoxScript script;
    testing::TellParent("open");
    testing::WaitForParent();
    testing::ArmWriteFault(args.at(0), args.at(1));
    try {
        TJobSheetFile file(27);
    } catch (const ProgramEnded& end) {
        return end.exitCode;
    }
    testing::TellParent(WritesCounted() < std::stoll(args.at(1)) ? "done" : "stopped");
    return 0;
}

class JobSheetCrashTest : public testing::DocumentTest {};

TEST_F(JobSheetCrashTest, CarryOverStoppedAnywhereIsMadeWholeByTheNextOpen) {
    {
        TJobSheetFile old(26);
        testing::AddSheet(old, 1, kJobSheetActive, {"A1", "A2", "A3"}, {"Brzdy", "Olej"});
        testing::AddSheet(old, 2, kJobSheetActive, {"B1"}, {});
        testing::AddSheet(old, 3, kJobSheetActive, {"C1", "C2"}, {"Světla"});
    }
    testing::SetPeriod(1, 2027);
    { TJobSheetFile complete(27); }
    const std::vector<std::string> expected = Shape(27);
    ASSERT_EQ(expected.size(), 9u);
    const std::string ind = HostPath(JobSheetFileName(27));
    const std::string pol = HostPath(JobSheetLineFileName(27));

    for (const char* kind : {"fail", "kill"}) {
        bool completed = false;
        for (int nth = 1; nth < 100 && !completed; ++nth) {
            const std::string context = std::string(kind) + " at write " + std::to_string(nth);
            std::filesystem::remove(ind);
            const testing::StoppedStation stopped = testing::RunStations(
                "StoppedJobSheetCarry", {kind, std::to_string(nth)}, "", {}, context);
            completed = stopped.answer == "done";
            if (std::filesystem::exists(ind))
                EXPECT_EQ(Shape(27), expected) << context << ": left complete";
            { TJobSheetFile again(27); }
            EXPECT_EQ(Shape(27), expected) << context;
            std::filesystem::remove(pol);  // the next run starts on fresh lines
        }
        EXPECT_TRUE(completed) << kind;
    }
}

// Appends lines 1 to 30 to a chain that starts at record 0 of an empty
// lines file; the fault is armed after the first.
KAVLEN_TEST_CHILD(StoppedJobSheetAppends) {
    testing::SetUpStation();
    MessageBoxScript script;
    JobSheetChain chain(26, kNoLine);
    chain.Append(testing::Part("P", 1));
    testing::TellParent("open");
    testing::WaitForParent();
    testing::ArmWriteFault(args.at(0), args.at(1));
    try {
        for (int n = 2; n <= 30; ++n) chain.Append(testing::Part("P", n));
    } catch (const ProgramEnded& end) {
        return end.exitCode;
    }
    testing::TellParent(WritesCounted() < std::stoll(args.at(1)) ? "done" : "stopped");
    return 0;
}

TEST_F(JobSheetCrashTest, AppendsStoppedAnywhereLeaveAChainThatWalksToItsEnd) {
    const std::string pol = HostPath(JobSheetLineFileName(26));
    {
        TJobSheetFile file(26);
        testing::AddSheet(file, 1, kJobSheetActive, {});
        testing::AddSheet(file, 2, kJobSheetActive | kJobSheetInvoiced, {});
    }
    for (const char* kind : {"fail", "kill"}) {
        bool completed = false;
        for (int nth = 1; nth < 80 && !completed; ++nth) {
            const std::string context = std::string(kind) + " at write " + std::to_string(nth);
            std::filesystem::remove(pol);
            const testing::StoppedStation stopped = testing::RunStations(
                "StoppedJobSheetAppends", {kind, std::to_string(nth)}, "", {}, context);
            completed = stopped.answer == "done";
            JobSheetChain chain(26, 0);
            ASSERT_GE(chain.Count(), 1) << context;
            ASSERT_LE(chain.Count(), 30) << context;
            if (completed) EXPECT_EQ(chain.Count(), 30) << context;
            // The chain goes on from where the stopped station left it.
            chain.Append(testing::Part("Q", 99));
            JobSheetChain again(26, 0);
            ASSERT_EQ(again.Count(), chain.Count()) << context;
            for (std::int32_t k = 0; k + 1 < again.Count(); ++k)
                EXPECT_EQ(static_cast<double>(again.Read(k).quantity), k + 1) << context;
            EXPECT_EQ(again.Read(again.Count() - 1).item.View(), "Q") << context;
            // The reorganisation afterwards keeps every live sheet.
            ReorganizeJobSheets();
            std::int32_t sheets = 0;
            {
                TJobSheetFile file(26, TJobSheetFile::ForReading{});
                JobSheetRecord r{};
                while (file.OK() && !file.Eof()) {
                    file.ReadSE(&r);
                    if (file.OK()) ++sheets;
                }
            }
            EXPECT_EQ(sheets, 2) << context;
        }
        EXPECT_TRUE(completed) << kind;
    }
}

// --- stations killed at random moments while they enter a sheet's lines

std::int32_t IndexOfSheet(TZakazListy& list, int number) {
    const std::string key = IntToStrWidth(number, 10);
    for (std::int32_t i = 0; i < list.Count(); ++i)
        if (list.KeyAt(i) == key) return i;
    return -1;
}

// One session of the sheet's windows as 149 runs them: the sheet taken with
// this station's mark, `count` parts entered as the line editor's OK stores
// them (quantities from `first` on), the head stored with the sheet as the
// window closes; then the repair description written back; the mark let go.
bool EnterSheetLines(TZakazListy& list, int number, int first, int count) {
    JobSheetRecord r{};
    if (!list.ReadLocked(IndexOfSheet(list, number), &r)) return false;
    OpenJobSheetLines(list.Year(), r, kPartsAndWork);
    for (int q = first; q < first + count; ++q) {
        JobSheetLine line{};
        JobSheetLines->IsNew = true;
        JobSheetLines->Accepted = true;
        JobSheetLines->SetNew(&line);
        line = testing::Part(number == 1 ? "P" : "B", q);
        JobSheetLines->TakeIn(&line);
    }
    r.partsHead = JobSheetLines->Head();
    CloseJobSheetLines();
    OpenJobSheetLines(list.Year(), r, kRepairDescription);
    JobSheetLines->FromStrings({"Brzdy " + std::to_string(first), "Olej"});
    r.descriptionHead = JobSheetLines->Head();
    CloseJobSheetLines();
    list.UnlockRecord(&r);
    return true;
}

// Sheet 1 in two sessions of ten lines (quantities 3 to 22), the fault
// armed once the list is loaded; "done <writes>" when nothing stopped it.
KAVLEN_TEST_CHILD(RandomlyKilledSheetLines) {
    testing::SetUpStation();
    MessageBoxScript script;
    TZakazListy list(26);
    testing::TellParent("open");
    testing::WaitForParent();
    testing::ArmWriteFault(args.at(0), args.at(1));
    try {
        if (!EnterSheetLines(list, 1, 3, 10) || !EnterSheetLines(list, 1, 13, 10)) return 3;
    } catch (const ProgramEnded& end) {
        return end.exitCode;
    }
    testing::TellParent("done " + std::to_string(WritesCounted()));
    return 0;
}

// Sheet 2 beside it: sessions of four lines, the last two after "more".
KAVLEN_TEST_CHILD(BusySheetLines) {
    testing::SetUpStation();
    MessageBoxScript script;
    TZakazListy list(26);
    testing::TellParent("open");
    testing::WaitForParent();
    for (int session = 0; session < 4; ++session) {
        if (session == 2) testing::WaitForParent();
        if (!EnterSheetLines(list, 2, 4 + session * 4, 4)) return 3;
    }
    testing::TellParent("ok");
    return 0;
}

// The quantities of a sheet's parts in chain order as the reader walks
// them; a chain that comes back to a record it walked fails.
std::vector<int> ReaderQuantities(const std::vector<std::string>& reader, int number) {
    std::vector<int> quantities;
    const std::string tag = "parts " + std::string(9, '_') + std::to_string(number);
    for (const std::string& line : reader) {
        EXPECT_NE(line.rfind("cycle", 0), 0u) << line;
        if (line.rfind(tag + " ", 0) != 0 && line != tag) continue;
        std::istringstream words(line.substr(tag.size()));
        for (std::string word; words >> word;) {
            const std::size_t q = word.rfind(':', word.rfind(':') - 1);
            quantities.push_back(static_cast<int>(std::stod(word.substr(q + 1))));
        }
    }
    return quantities;
}

// The same walk in this process, from the sheet's stored head.
std::vector<int> ChainQuantities(int number) {
    JobSheetChain chain(26, testing::StoredSheet(26, number), kPartsAndWork);
    std::vector<int> quantities;
    for (std::int32_t k = 0; k < chain.Count(); ++k)
        quantities.push_back(static_cast<int>(chain.Read(k).quantity));
    return quantities;
}

std::vector<int> Sequence(int from, int to) {
    std::vector<int> s;
    for (int q = from; q <= to; ++q) s.push_back(q);
    return s;
}

// Five moments drawn from the writes of a whole run (KAVLEN_CRASH_SEED
// repeats a draw); every write is walked by the test above.
TEST_F(JobSheetCrashTest,
       StationsKilledAtRandomWhileEnteringLinesLeaveWholeChainsAnd906KeepsTheSheets) {
    const auto fresh = [] {
        std::filesystem::remove(HostPath(JobSheetFileName(26)));
        std::filesystem::remove(HostPath(JobSheetLineFileName(26)));
        TJobSheetFile file(26);
        JobSheetRecord one = testing::AddSheet(file, 1, kJobSheetActive, {}, {"Stary popis"});
        JobSheetChain parts(26, one, kPartsAndWork);
        for (int q = 1; q <= 2; ++q) parts.Append(testing::Part("P", q));
        one.partsHead = parts.Head();
        JobSheetRecord two = testing::AddSheet(file, 2, kJobSheetActive, {});
        JobSheetChain busy(26, two, kPartsAndWork);
        for (int q = 1; q <= 3; ++q) busy.Append(testing::Part("B", q));
        two.partsHead = busy.Head();
        file.LockWhole();
        file.InsertOrUpdate(&one);
        file.InsertOrUpdate(&two);
        file.UnlockWhole();
    };
    // The line editor's item check reads the part's card.
    CreateStockCardFile("01/001", WorkingPeriod.MonthText, WorkingPeriod.YearText2);
    // The writes of a whole run, counted.
    fresh();
    const testing::StoppedStation counted =
        testing::RunStations("RandomlyKilledSheetLines", {"count", "0"}, "", {}, "counting");
    ASSERT_EQ(counted.answer.rfind("done ", 0), 0u)
        << counted.answer << " exit " << counted.exitCode;
    const int writes = std::stoi(counted.answer.substr(5));
    ASSERT_GT(writes, 20);
    EXPECT_EQ(ChainQuantities(1), Sequence(1, 22));

    const char* given = std::getenv("KAVLEN_CRASH_SEED");
    const unsigned seed = given ? static_cast<unsigned>(std::stoul(given)) : std::random_device{}();
    SCOPED_TRACE("KAVLEN_CRASH_SEED=" + std::to_string(seed));
    std::mt19937 random(seed);
    std::uniform_int_distribution<int> moment(1, writes);
    int killedRuns = 0;
    for (int round = 0; round < 5; ++round) {
        const int nth = moment(random);
        const std::string context =
            "killed at write " + std::to_string(nth) + " of " + std::to_string(writes);
        fresh();
        const testing::StoppedStation stopped =
            testing::RunStations("RandomlyKilledSheetLines", {"kill", std::to_string(nth)},
                                 "BusySheetLines", {{}}, context);
        // Beside the busy station the run makes a few writes less than it
        // makes alone (no lone-station clean-up), so a moment drawn near the
        // end may come after its last write: then the run is whole.
        if (stopped.exitCode == 0) {
            EXPECT_EQ(ChainQuantities(1), Sequence(1, 22)) << context << ", ended before it";
        } else {
            EXPECT_EQ(stopped.exitCode, 128 + 9) << context;
            ++killedRuns;
        }

        // The killed station's sheet holds its first lines in order; the
        // busy station's sheet all of them.
        const std::vector<int> killed = ChainQuantities(1);
        ASSERT_GE(killed.size(), 2u) << context;
        EXPECT_EQ(killed, Sequence(1, static_cast<int>(killed.size()))) << context;
        EXPECT_LE(killed.size(), 22u) << context;
        EXPECT_EQ(ChainQuantities(2), Sequence(1, 19)) << context;

        // A lone station's list lets the dead station's mark go; 906 keeps
        // both sheets.
        { TZakazListy list(26); }
        EXPECT_EQ(testing::StoredSheet(26, 1).flags & kJobSheetLocked, 0) << context;
        ReorganizeJobSheets();
        {
            TZakazListy list(26);
            EXPECT_EQ(list.Count(), 2) << context;
            // The sheet takes further lines behind what the killed station left.
            ASSERT_TRUE(EnterSheetLines(list, 1, static_cast<int>(killed.size()) + 1, 1))
                << context;
        }
        // The files as the reader sees them: no chain comes back on itself.
        const std::vector<std::string> reader = testing::ReadJobSheets(26);
        EXPECT_EQ(ReaderQuantities(reader, 1), Sequence(1, static_cast<int>(killed.size()) + 1))
            << context;
        EXPECT_EQ(ReaderQuantities(reader, 2), Sequence(1, 19)) << context;
        EXPECT_EQ(std::count_if(reader.begin(), reader.end(),
                                [](const std::string& l) { return l.rfind("sheet ", 0) == 0; }),
                  2)
            << context;
    }
    EXPECT_GT(killedRuns, 0) << "no run was stopped";
}

}  // namespace
}  // namespace kavlen
