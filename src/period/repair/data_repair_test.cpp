/*
 * Runs the data repair on month files written for the purpose and looks at the records, bytes or
 * message boxes it leaves. Two tests start child processes that act as other stations: one holds
 * the file open, the other dies at a chosen write. Parent and child keep in step through the lines
 * they send each other.
 */
#include "period/repair/data_repair.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>

#include "base/files/shared_access.h"
#include "base/messages/message_box_script.h"
#include "base/text/code_page_literal.h"
#include "platform/write_faults.h"
#include "stock/documents/document_test_support.h"
#include "stock/posting/document_file_reduction.h"
#include "testing/child_process.h"
#include "testing/crash_walk.h"

namespace kavlen {
namespace {

using testing::Movement;

std::vector<DocumentRecord> FileRecords() {
    std::vector<DocumentRecord> records;
    EXPECT_TRUE(ReadAllDocumentRecords(
        DocumentFileName(WorkingPeriod.MonthText, WorkingPeriod.YearText2, UserLetter), records));
    return records;
}

std::string FileBytes() {
    std::ifstream in(testing::DocumentHost(), std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

// Ordinal and link start out wrong, so a value the repair failed to write shows up in the checks.
DocumentRecord Line(std::int32_t number, int type = 5) {
    DocumentRecord r = Movement(number, 0, type);
    r.ordinal = 7;
    r.documentLink = 1234;  // stale links, rewritten by the repair
    return r;
}

// Another station with the month's documents open.
KAVLEN_TEST_CHILD(RepairHolder) {
    testing::SetUpStation();
    // The holder denies nothing to other stations, so the refusal under test comes from the file
    // being open at all.
    FileMode = kOpenReadWrite | kShareDenyNone;
    FileVar file;
    AssignFile(file, args.at(0));
    if (ResetFile(file, sizeof(DocumentRecord)) != 0) return 2;
    testing::TellParent("open");
    testing::WaitForParent();
    return 0;
}

// A station that dies at its n-th write of the repair.
KAVLEN_TEST_CHILD(RepairKilled) {
    testing::SetUpStation();
    // Arming after SetUpStation keeps the writes of the set-up out of the count.
    testing::ArmWriteFault("kill", args.at(0));
    RepairMonthData();
    testing::TellParent("ended");
    return 0;
}

class DataRepairTest : public testing::DocumentTest {};

TEST_F(DataRepairTest, ADocumentSpreadThroughTheFileIsChainedInFileOrder) {
    // Two documents interleaved; document 2's header sits between 1's lines.
    testing::WriteDocumentRecords({Line(1), Line(2), Line(1), Line(1), Line(2)});
    OpenDocumentFile(WorkingPeriod.MonthText);  // leaves an index behind
    ASSERT_TRUE(std::filesystem::exists(testing::IndexHost()));
    MessageBoxScript script;
    RepairMonthData();
    EXPECT_TRUE(script.Boxes().empty());
    const auto r = FileRecords();
    ASSERT_EQ(r.size(), 5u);
    // Ordinal and link of each record: document 1 lies at 0, 2 and 3, document 2 at 1 and 4, and
    // the last record of each ends with -1.
    const std::vector<std::pair<int, int>> expected = {{1, 2}, {1, 4}, {2, 3}, {3, -1}, {2, -1}};
    for (std::size_t i = 0; i < r.size(); ++i) {
        EXPECT_EQ(r[i].ordinal, expected[i].first) << "record " << i;
        EXPECT_EQ(std::int32_t{r[i].documentLink}, expected[i].second) << "record " << i;
    }
    EXPECT_FALSE(std::filesystem::exists(testing::IndexHost()));
}

// Records 1 and 2 form a pair: the live receipt brings its cancelled issue back and stays live
// itself. Record 0 has nothing before it and record 3 nothing after it, so both end cancelled.
TEST_F(DataRepairTest, TransferHalvesWithoutTheirPartnerAreCancelled) {
    DocumentRecord cancelledIssue = Line(3, 80);
    cancelledIssue.flags = static_cast<std::int16_t>(kDocMovement | kDocCancelled);
    testing::WriteDocumentRecords({Line(1, 40),                  // receipt without its issue
                                   cancelledIssue, Line(3, 40),  // issue live again
                                   Line(4, 80)});                // issue at the end of the file
    RepairMonthData();
    const auto r = FileRecords();
    ASSERT_EQ(r.size(), 4u);
    EXPECT_NE(r[0].flags & kDocCancelled, 0);
    EXPECT_EQ(std::int32_t{r[0].documentLink}, -1);
    EXPECT_EQ(r[1].flags & kDocCancelled, 0);
    EXPECT_EQ(r[1].ordinal, 1);
    EXPECT_EQ(r[2].flags & kDocCancelled, 0);
    EXPECT_NE(r[3].flags & kDocCancelled, 0);
}

// Record 253 is the 254th and links to 254, the 255th and last in the chain. Records 255 to 299
// share ordinal 255 but stay unlinked.
TEST_F(DataRepairTest, ADocumentOfMoreThan255RecordsKeeps255Chained) {
    std::vector<DocumentRecord> records(300, Line(5));
    testing::WriteDocumentRecords(records);
    RepairMonthData();
    const auto r = FileRecords();
    ASSERT_EQ(r.size(), 300u);
    EXPECT_EQ(std::int32_t{r[253].documentLink}, 254);
    EXPECT_EQ(std::int32_t{r[254].documentLink}, -1);
    EXPECT_EQ(r[254].ordinal, 255);
    for (std::size_t i = 255; i < r.size(); ++i) {
        ASSERT_EQ(r[i].ordinal, 255) << i;
        ASSERT_EQ(std::int32_t{r[i].documentLink}, -1) << i;
    }
}

TEST_F(DataRepairTest, ACardLinkBeyondTheFileIsReported) {
    DocumentRecord broken = Line(1);
    // In a file of two records a card link may be -1, 0 or 1.
    broken.cardLink = 40;
    testing::WriteDocumentRecords({Line(1), broken});
    MessageBoxScript script;
    RepairMonthData();
    ASSERT_EQ(script.Boxes().size(), 1u);
    EXPECT_EQ(script.Boxes()[0].text, "Porušeno řetězení vět\rproveďte \"Přepočítání\""_win.str());
}

TEST_F(DataRepairTest, AMonthHeldByAnotherStationIsRefusedUntouched) {
    testing::WriteDocumentRecords({Line(1), Line(2), Line(1)});
    const std::string before = FileBytes();
    testing::ChildProcess other(
        "RepairHolder",
        {DocumentFileName(WorkingPeriod.MonthText, WorkingPeriod.YearText2, UserLetter)});
    // Waiting for this line makes sure the file is open before the repair tests it.
    ASSERT_EQ(other.ReadLine(), "open");
    MessageBoxScript script;
    RepairMonthData();
    ASSERT_EQ(script.Boxes().size(), 1u);
    EXPECT_EQ(script.Boxes()[0].text, "Nelze provést\rdoklady sdíleny jinou stanicí"_win.str());
    EXPECT_EQ(FileBytes(), before);
    other.WriteLine("quit");
    EXPECT_EQ(other.Wait(), 0);
}

// Killed at any write, the station leaves the old file or the repaired one;
// the repair run again gives the bytes of an uninterrupted run.
TEST_F(DataRepairTest, AStationKilledInTheRepairLeavesAFileTheRepairFinishes) {
    // Documents 1 and 2 are interleaved, and record 3 is a receipt without an issue, so the repair
    // has links, ordinals and a flag to change.
    const std::vector<DocumentRecord> damaged = {Line(1), Line(2), Line(1), Line(9, 40), Line(2)};
    testing::WriteDocumentRecords(damaged);
    RepairMonthData();
    const std::string repaired = FileBytes();
    // Each round lets the child get one write further. The loop ends when nth exceeds the writes
    // of a whole repair and the child lives to say "ended".
    for (int nth = 1;; ++nth) {
        testing::WriteDocumentRecords(damaged);
        const std::string before = FileBytes();
        testing::ChildProcess station("RepairKilled", {std::to_string(nth)});
        const std::string said = station.ReadLine();
        const int code = station.Wait();
        const std::string left = FileBytes();
        EXPECT_TRUE(left == before || left == repaired) << "write " << nth;
        // This also runs when the child had finished, which shows that repairing a repaired file
        // changes no byte.
        RepairMonthData();
        EXPECT_EQ(FileBytes(), repaired) << "write " << nth;
        if (said == "ended") {
            EXPECT_EQ(code, 0);
            break;
        }
        // A child killed by signal 9 is reported as 137.
        EXPECT_EQ(code, 128 + 9) << "write " << nth;
    }
}

}  // namespace
}  // namespace kavlen
