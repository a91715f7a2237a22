// The carry-over of the packaging cards into a new month and the month's
// recalculation from its documents: their results, the refusal while another
// station holds a card file, and what a failing write or a killed station
// leaves behind.

#include "agendas/packaging/packaging_carry_over.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "agendas/packaging/packaging_test_support.h"
#include "base/messages/message_box_script.h"
#include "base/text/code_page_literal.h"
#include "core/program/working_period.h"
#include "platform/file_system.h"
#include "platform/write_faults.h"
#include "stock/documents/month_document_file.h"
#include "testing/child_process.h"
#include "testing/crash_walk.h"

namespace kavlen {
namespace {

using testing::Card;
using testing::CardFileHost;
using testing::FileBytes;
using testing::PackagingLine;
using testing::PutCards;
using testing::ReadCards;
using testing::WriteDocument;

// The recalculation with the month's documents held for period work, as
// command 343 holds them.
void Recalculate() {
    // When the documents cannot be taken exclusively, this returns without a word and the card
    // file stays as it was, so a test sees that only in the file it compares.
    if (!OpenMonthDocumentsExclusive(WorkingPeriod.MonthText)) return;
    RecalculatePackagingCards();
    CloseMonthDocumentFile();
}

class PackagingCarryOverTest : public testing::PackagingTest {};

// The values of a card run received opening, received, provided opening, provided, each a quantity
// and its amount. Partner 13 shows the other side of the netting: 30 received less 4 provided
// leaves 26, and 300 less 40 leaves 260, carried as the received opening.
TEST_F(PackagingCarryOverTest, JanuaryClosesTheYearAndNetsTheSides) {
    PutCards(
        "12", "26",
        {Card(12, "K1", {10, 100, 5, 50, 2, 20, 20, 200}),
         Card(12, "K2", {5, 50, 0, 0, 5, 50, 0, 0}), Card(13, "K1", {30, 300, 0, 0, 4, 40, 0, 0})});
    testing::SetPeriod(1, 2027);
    // The period has moved to another year, whose data directory has to be there before January's
    // card file can be written into it.
    std::filesystem::create_directories(HostPath(WorkingPeriod.YearDataDir));
    ASSERT_TRUE(CarryOverPackaging());
    // 15 received against 22 provided: 7 to return; K2's openings net to zero.
    EXPECT_EQ(
        ReadCards(CardFileHost("01", "27")),
        (std::vector<std::string>{"001201001f4b31 7 0.00 0.00 0.00 0.00 7.00 70.00 0.00 0.00",
                                  "001301001f4b31 7 26.00 260.00 0.00 0.00 0.00 0.00 0.00 0.00"}));
}

TEST_F(PackagingCarryOverTest, OtherMonthsCopyTheCardsOfPartnersNotExcluded) {
    PutCards("02", "26",
             {Card(12, "K1", {1, 10, 2, 20, 3, 30, 4, 40}),
              Card(13, "K1", {1, 10, 2, 20, 3, 30, 4, 40})});
    // The last eight characters of the card file's path, KVK0.M03, are exchanged for the list's
    // name. The two bytes are partner 12 with the low byte first; the length is given because the
    // second byte is a zero.
    std::ofstream(
        CardFileHost("03", "26").substr(0, CardFileHost("03", "26").size() - 8) + "KVKOB.M03",
        std::ios::binary)
        .write("\x0C\x00", 2);
    ASSERT_TRUE(CarryOverPackaging());
    EXPECT_EQ(
        ReadCards(CardFileHost()),
        (std::vector<std::string>{"001301001f4b31 7 1.00 10.00 2.00 20.00 3.00 30.00 4.00 40.00"}));
}

TEST_F(PackagingCarryOverTest, RecalculationOfAMonthWithoutDocumentsIsTheCarryOver) {
    PutCards("02", "26", {Card(12, "K1", {1, 10, 2, 20, 3, 30, 4, 40})});
    Recalculate();
    const std::string recalculated = FileBytes(CardFileHost());
    // Removed so that the carry-over builds the file from February alone and cannot lean on what
    // the recalculation left.
    std::filesystem::remove(CardFileHost());
    ASSERT_TRUE(CarryOverPackaging());
    EXPECT_EQ(FileBytes(CardFileHost()), recalculated);
    // Equal bytes would also come from two files without cards, so the one carried card is counted
    // as well.
    EXPECT_EQ(ReadCards(CardFileHost()).size(), 1u);
}

TEST_F(PackagingCarryOverTest, WithoutPackagingGroupsTheRecalculationTouchesNoFile) {
    BusinessConfig.receivedPackagingGroup = 0;
    // February has a card to carry, so a missing file for the month cannot be put down to an empty
    // source.
    PutCards("02", "26", {Card(12, "K1", {1, 10, 2, 20, 3, 30, 4, 40})});
    Recalculate();
    EXPECT_FALSE(std::filesystem::exists(CardFileHost()));
}

TEST_F(PackagingCarryOverTest, CarryOverIsRefusedWhileAnotherStationHoldsACardFile) {
    PutCards("02", "26", {Card(12, "K1", {1, 10, 2, 20, 3, 30, 4, 40})});
    TPackagingCardFile held;
    // The second handle is on February, the month the cards are read from, and stays open across
    // the call; the refusal must come before the new month's file is made.
    held.Init("02", "26");
    MessageBoxScript script;
    EXPECT_FALSE(CarryOverPackaging());
    ASSERT_EQ(script.Boxes().size(), 1u);
    EXPECT_EQ(script.Boxes()[0].text, "Obalové konto 02.26\rpoužíváno též jinou stanicí"_win.str());
    EXPECT_FALSE(std::filesystem::exists(CardFileHost()));
    held.CloseIS();
}

// --- crash walks

// The station that carries over (or recalculates) with a write stopped.
KAVLEN_TEST_CHILD(StoppedRebuild) {
    // The child is a process of its own and shares no memory with the parent's fixture, so the
    // station and the packaging settings are set up again here.
    testing::SetUpStation();
    BusinessConfig.receivedPackagingGroup = 90;
    BusinessConfig.packagingItems = "K1:K2:K3";
    MessageBoxScript script;
    testing::TellParent("open");
    testing::WaitForParent();
    // Armed only after the parent's answer, just before the rebuild, so the set-up's writes do not
    // count towards the chosen one.
    testing::ArmWriteFault(args.at(0), args.at(1));
    try {
        if (args.at(2) == "carry")
            CarryOverPackaging();
        else
            Recalculate();
    } catch (const ProgramEnded& end) {
        return end.exitCode;
    }
    // With three writes in the rebuild and the fault set for the fourth, 3 < 4 answers "done";
    // with the fault set for the third, the answer is "stopped".
    testing::TellParent(WritesCounted() < std::stoll(args.at(1)) ? "done" : "stopped");
    return 0;
}

class PackagingRebuildCrashTest : public testing::PackagingTest,
                                  public ::testing::WithParamInterface<std::string> {};

TEST_P(PackagingRebuildCrashTest, TheMonthsFileIsTheOldOrTheNewAndASecondRunCompletes) {
    const std::string what = GetParam();
    PutCards(
        "02", "26",
        {Card(12, "K1", {3, 30, 1, 10, 0, 0, 0, 0}), Card(13, "K2", {0, 0, 0, 0, 2, 20, 0, 0})});
    // Partner 14 is neither in February nor in the documents, so a rebuilt file differs from this
    // one and the walk can tell old from new.
    PutCards("03", "26", {Card(14, "K1", {9, 9, 9, 9, 9, 9, 9, 9})});
    WriteDocument({PackagingLine(10, 12, "K1", 5, 50), PackagingLine(55, 13, "K2", 2, 20, 10)});
    const std::string oldBytes = FileBytes(CardFileHost());
    const auto rebuild = [&] {
        MessageBoxScript script;
        if (what == "carry")
            ASSERT_TRUE(CarryOverPackaging());
        else
            Recalculate();
        // A message box during an undisturbed rebuild counts as a failure, also when the resulting
        // file is right.
        for (const auto& box : script.Boxes()) ADD_FAILURE() << box.text;
    };
    rebuild();
    const std::string newBytes = FileBytes(CardFileHost());
    ASSERT_NE(newBytes, oldBytes);
    for (const char* kind : {"fail", "kill"}) {
        bool completed = false;
        // The stop moves one write further each round until the child gets through untouched; 50
        // only bounds the loop.
        for (int nth = 1; nth < 50 && !completed; ++nth) {
            const std::string context = what + " " + kind + " at write " + std::to_string(nth);
            // The previous round ended with the new file in place, so the old one is put back
            // before the next stop.
            std::ofstream(CardFileHost(), std::ios::binary | std::ios::trunc) << oldBytes;
            const testing::StoppedStation stopped = testing::RunStations(
                "StoppedRebuild", {kind, std::to_string(nth), what}, "", {}, context);
            completed = stopped.answer == "done";
            const std::string after = FileBytes(CardFileHost());
            EXPECT_TRUE(after == oldBytes || after == newBytes) << context;
            if (!completed) EXPECT_EQ(after, oldBytes) << context << ": stopped before the rename";
            rebuild();
            EXPECT_EQ(FileBytes(CardFileHost()), newBytes) << context;
            // A temporary file has a "~" in its name; the second run must also have cleared the
            // one a killed station left.
            for (const auto& entry :
                 std::filesystem::directory_iterator(HostPath(WorkingPeriod.YearDataDir)))
                EXPECT_EQ(entry.path().filename().string().find('~'), std::string::npos)
                    << context << ": left behind " << entry.path();
        }
        // Fails when 49 rounds never got past the last write, as the walk would then have left
        // later writes untried.
        EXPECT_TRUE(completed) << what << " " << kind;
    }
}

INSTANTIATE_TEST_SUITE_P(Runs, PackagingRebuildCrashTest, ::testing::Values("carry", "recalc"),
                         [](const auto& info) { return info.param; });

}  // namespace
}  // namespace kavlen
