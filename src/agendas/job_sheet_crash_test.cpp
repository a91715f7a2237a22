// A station stopped at every write of a January carry-over (killed, or its
// write failing): the new year's job-sheet file is complete or absent, and
// the next open makes it complete, every chain walking to its end.

#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "agendas/job_sheet_files.h"
#include "agendas/job_sheet_test_support.h"
#include "app/core/working_period.h"
#include "base/message_box_script.h"
#include "base/text_routines.h"
#include "platform/host_path.h"
#include "platform/write_faults.h"
#include "stock/document_test_support.h"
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
            const testing::StoppedStation stopped =
                testing::RunStations("StoppedJobSheetCarry", {kind, std::to_string(nth)}, "", {}, context);
            completed = stopped.answer == "done";
            if (std::filesystem::exists(ind)) EXPECT_EQ(Shape(27), expected) << context << ": left complete";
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
            const testing::StoppedStation stopped =
                testing::RunStations("StoppedJobSheetAppends", {kind, std::to_string(nth)}, "", {}, context);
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

}  // namespace
}  // namespace kavlen
