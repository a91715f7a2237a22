/*
 * Tests how document numbers are proposed, committed and released from number series, and how a
 * series list takes in new ranges. Each test writes raw series records to disk, calls the
 * numbering functions and reads the file back, so the checks see what was stored and not a copy in
 * memory. The program's parameter record is the second place a number can land, and several tests
 * check which of the two moved. The last two tests run child processes on the same data directory,
 * to kill a station in mid-commit and to let two stations commit at once.
 */
#include "stock/documents/document_series.h"

#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "base/messages/message_box_script.h"
#include "base/text/code_page_literal.h"
#include "core/param_files.h"
#include "core/program/program_options.h"
#include "platform/write_faults.h"
#include "stock/documents/document_test_support.h"
#include "testing/child_process.h"

namespace kavlen {
namespace {

using testing::Movement;

DocumentSeriesRecord Series(int type, int desk, std::int32_t first, std::int32_t last,
                            std::int32_t used) {
    DocumentSeriesRecord r{};
    r.movementType = static_cast<std::uint8_t>(type);
    r.cashDesk = desk;
    r.first = first;
    r.last = last;
    r.lastUsed = used;
    return r;
}

// Replaces the whole file with the records as they lie in memory. The stream closes on return, so
// a child process started afterwards finds them complete.
void WriteSeries(const std::vector<DocumentSeriesRecord>& records) {
    std::ofstream out(HostPath(SeriesFileName()), std::ios::binary | std::ios::trunc);
    for (const auto& r : records) out.write(reinterpret_cast<const char*>(&r), sizeof r);
}

// A missing file gives an empty vector, and a partial record at the end is dropped because its
// read fails.
std::vector<DocumentSeriesRecord> StoredSeries() {
    std::ifstream in(HostPath(SeriesFileName()), std::ios::binary);
    std::vector<DocumentSeriesRecord> records;
    DocumentSeriesRecord r{};
    while (in.read(reinterpret_cast<char*>(&r), sizeof r)) records.push_back(r);
    return records;
}

// The cash desk travels in the header's invoiceNumber; desk 0 stands for a document without one.
DocumentRecord HeaderOf(int type, std::int32_t number, int desk = 0) {
    DocumentRecord r = Movement(number, 1, type);
    r.invoiceNumber = desk;
    return r;
}

// Commits 100 numbers of type 5 from the first argument on in steps of 2.
KAVLEN_TEST_CHILD(CommitMany) {
    // A child shares no globals with the test, so it sets up the station and the program directory
    // itself.
    testing::SetUpStation();
    ProgramDirectory = "C:\\PRG\\";
    testing::TellParent("ready");
    testing::WaitForParent();
    for (int i = 0; i < 100; ++i) CommitDocumentNumber(HeaderOf(5, std::stoi(args.at(0)) + 2 * i));
    testing::TellParent("done");
    return 0;
}

// Commits number 160 of type 5, killed at the write given (0: none; it then
// reports how many writes the commit made).
KAVLEN_TEST_CHILD(CommitDying) {
    testing::SetUpStation();
    ProgramDirectory = "C:\\PRG\\";
    // Armed only after the setup, so that the kill falls within the commit.
    SetWriteFault(std::stoi(args.at(0)), WriteFault::kKill);
    CommitDocumentNumber(HeaderOf(5, 160));
    testing::TellParent(std::to_string(WritesCounted()));
    return 0;
}

class DocumentSeriesTest : public testing::DocumentTest {
protected:
    void SetUp() override {
        DocumentTest::SetUp();
        testing::UseMovementTypes({{60, 5}, {5, 1}, {6, 1}});
        ParamRecord().currentMonth = 3;
        ParamRecord().currentYear = 26;
        ParamRecord().documentNumberingSwitch = 1;
        ParamRecord().lastDocumentNumber = 7;
        ASSERT_TRUE(LockParamFile());
        // Set again once the file is locked, so that WriteParamFile stores these values whatever
        // the locking did to the record in memory.
        ParamRecord().currentMonth = 3;
        ParamRecord().currentYear = 26;
        ParamRecord().documentNumberingSwitch = 1;
        ParamRecord().lastDocumentNumber = 7;
        WriteParamFile();
    }
    // Gives the series' last used number, not the one after it; -1 stays when no series proposes
    // anything.
    static std::int32_t Proposed(const DocumentRecord& header) {
        std::int32_t out = -1;
        ProposeSeriesNumber(header, out);
        return out;
    }
};

TEST_F(DocumentSeriesTest, ADocumentTakesItsDesksSeriesThenItsTypesThenTheGeneralOne) {
    WriteSeries({Series(60, 0, 1000, 1999, 1010), Series(60, 2, 2000, 2999, 2020),
                 Series(0, 0, 1, 999, 5)});
    EXPECT_EQ(Proposed(HeaderOf(60, 0, 2)), 2020);
    // Desk 3 has no series of its own, so type 60's series for desk 0 answers; type 5 has none at
    // all and falls to the general one of type 0.
    EXPECT_EQ(Proposed(HeaderOf(60, 0, 3)), 1010);
    EXPECT_EQ(Proposed(HeaderOf(5, 0)), 5);
    EXPECT_EQ(Proposed(HeaderOf(0, 0)), -1) << "type 0 has no series";
}

TEST_F(DocumentSeriesTest, CommitsMoveTheSeriesWithinItsRangeAndStartItAgainAtItsEnd) {
    WriteSeries({Series(5, 0, 100, 200, 150)});
    CommitDocumentNumber(HeaderOf(5, 250));
    EXPECT_EQ(+StoredSeries().at(0).lastUsed, 150) << "above the range: no change";
    EXPECT_EQ(ParamRecord().lastDocumentNumber, 7) << "but counted as committed";
    CommitDocumentNumber(HeaderOf(5, 120));
    EXPECT_EQ(+StoredSeries().at(0).lastUsed, 150) << "not above the last used";
    EXPECT_EQ(ParamRecord().lastDocumentNumber, 120) << "no series took it";
    CommitDocumentNumber(HeaderOf(5, 160));
    EXPECT_EQ(+StoredSeries().at(0).lastUsed, 160);
    ReleaseDocumentNumber(HeaderOf(5, 160));
    EXPECT_EQ(+StoredSeries().at(0).lastUsed, 159) << "the last document cancelled";
    // 200 is the end of the range, so the last used number goes back to first - 1 = 99 and the
    // series can begin at 100 again.
    CommitDocumentNumber(HeaderOf(5, 200));
    EXPECT_EQ(+StoredSeries().at(0).lastUsed, 99)
        << "the last of the range starts the series again";
}

TEST_F(DocumentSeriesTest, InAPastMonthWithTheSwitchOnTheParameterRecordNumbers) {
    WriteSeries({Series(5, 0, 100, 200, 150)});
    // February lies before the parameter record's current month, March.
    testing::SetPeriod(2, 2026);
    EXPECT_EQ(Proposed(HeaderOf(5, 0)), -1);
    CommitDocumentNumber(HeaderOf(5, 170));
    EXPECT_EQ(+StoredSeries().at(0).lastUsed, 150);
    EXPECT_EQ(ParamRecord().lastDocumentNumber, 170);
    EXPECT_NE(ParamRecord().highestDocumentNumber, 170) << "not the installation's month";
}

TEST_F(DocumentSeriesTest, ANewRangeMustNotOverlapAnotherAndAKeyIsTakenOnce) {
    WriteSeries({Series(5, 0, 100, 200, 150)});
    MessageBoxScript script;
    ASSERT_TRUE(OpenSeriesList());
    SeriesList->SaveAtOnce = true;
    EXPECT_FALSE(SeriesList->TakeIn(Series(6, 0, 50, 300, 49), true));
    // 300 to 400 overlaps nothing stored; the refusal comes from the key, as type 5 with desk 0 is
    // already there.
    EXPECT_FALSE(SeriesList->TakeIn(Series(5, 0, 300, 400, 299), true));
    // 201 directly follows the stored end 200, which is no overlap.
    EXPECT_TRUE(SeriesList->TakeIn(Series(6, 0, 201, 300, 200), true));
    ASSERT_EQ(script.Boxes().size(), 2u);
    EXPECT_EQ(script.Boxes()[0].text, "Překrývá již existující interval"_win.str());
    EXPECT_EQ(script.Boxes()[1].text, "Číselná řada již existuje"_win.str());
    EXPECT_EQ(+StoredSeries().size(), 2u);
    // TakeIn with false edits the current series, so Current must be set first. The new range 100
    // to 199 overlaps only that series' own stored 100 to 200.
    SeriesList->Current = SeriesList->IndexOfKey(500);
    EXPECT_TRUE(SeriesList->TakeIn(Series(5, 0, 100, 199, 150), false))
        << "an edited series meets only the others";
    EXPECT_EQ(SeriesList->GetText(0), " 5  " + std::string(7, ' ') + "100       199       150");
    FreeSeriesList();
}

TEST_F(DocumentSeriesTest,
       AnOldCompanyFileThatCannotBeCopiedStopsTheNumberingInsteadOfRestartingIt) {
    std::filesystem::create_directories(HostPath(OldSeriesFileName()));  // unreadable as a file
    MessageBoxScript script;
    EXPECT_FALSE(OpenSeriesList());
    ASSERT_EQ(script.Boxes().size(), 1u);
    EXPECT_FALSE(std::filesystem::exists(HostPath(SeriesFileName()))) << "no empty year file";
    // The failed opening must not make the parameter record take over: its number stays 7.
    CommitDocumentNumber(HeaderOf(5, 170));
    EXPECT_EQ(ParamRecord().lastDocumentNumber, 7);

    std::filesystem::remove(HostPath(OldSeriesFileName()));
    EXPECT_TRUE(OpenSeriesList()) << "without an old file the year starts empty";
    EXPECT_TRUE(std::filesystem::exists(HostPath(SeriesFileName())));
    FreeSeriesList();
}

TEST_F(DocumentSeriesTest, AStationDyingInACommitLeavesTheOldSeriesOrTheNew) {
    const std::vector<DocumentSeriesRecord> before = {Series(5, 0, 100, 200, 150),
                                                      Series(6, 0, 300, 400, 310)};
    WriteSeries(before);
    // A run without a fault counts the commit's writes, so that the loop can kill a child at each
    // of them in turn.
    testing::ChildProcess counter("CommitDying", {"0"});
    const int writes = std::stoi(counter.ReadLine());
    ASSERT_EQ(counter.Wait(), 0);
    ASSERT_GE(writes, 1);
    for (int nth = 1; nth <= writes; ++nth) {
        SCOPED_TRACE("killed at write " + std::to_string(nth));
        // The counting run and every earlier round moved the series, so each round starts from 150
        // again.
        WriteSeries(before);
        testing::ChildProcess dying("CommitDying", {std::to_string(nth)});
        EXPECT_EQ(dying.Wait(), 128 + SIGKILL);
        const auto after = StoredSeries();
        ASSERT_EQ(after.size(), 2u);
        EXPECT_TRUE(after[0].lastUsed == 150 || after[0].lastUsed == 160) << after[0].lastUsed;
        EXPECT_EQ(+after[1].lastUsed, 310);
        // 170 is above both 150 and 160, so it must be stored whichever state the killed child
        // left.
        CommitDocumentNumber(HeaderOf(5, 170));  // the next commit goes on
        EXPECT_EQ(+StoredSeries().at(0).lastUsed, 170);
    }
}

// One child commits 101, 103 to 299, the other 102, 104 to 300. A number not above the last used
// leaves the series alone, so in any order the end is 300, unless one station overwrites the
// other's newer value with an older one. The range ends at 1000, so no restart interferes.
TEST_F(DocumentSeriesTest, TwoStationsCommittingAtOnceLoseNoCommit) {
    WriteSeries({Series(5, 0, 100, 1000, 99)});
    testing::ChildProcess a("CommitMany", {"101"}), b("CommitMany", {"102"});
    // Both children must be ready before either may go, so that their commits overlap.
    ASSERT_EQ(a.ReadLine(), "ready");
    ASSERT_EQ(b.ReadLine(), "ready");
    a.WriteLine("go");
    b.WriteLine("go");
    EXPECT_EQ(a.ReadLine(), "done");
    EXPECT_EQ(b.ReadLine(), "done");
    a.Wait();
    b.Wait();
    EXPECT_EQ(+StoredSeries().at(0).lastUsed, 300);
}

}  // namespace
}  // namespace kavlen
