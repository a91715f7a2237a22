// The DKP change run: last month's state and this month's movements merged
// into this month's state, carried on to the next month; the take-over of
// assets put into use by stock documents.

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "agendas/small_assets/dkp_change_run.h"
#include "agendas/small_assets/dkp_files.h"
#include "agendas/small_assets/dkp_test_support.h"
#include "base/files/file_helpers.h"
#include "base/files/path_parts.h"
#include "base/files/work_folder.h"
#include "base/messages/message_box_script.h"
#include "base/storage/external_sort.h"
#include "base/text/code_page_literal.h"
#include "core/program/core_test_fixture.h"
#include "core/program/data_file_names.h"
#include "core/program/working_period.h"
#include "platform/file_system.h"
#include "platform/host_path.h"
#include "stock/documents/document_test_support.h"
#include "testing/child_process.h"
#include "testing/crash_walk.h"

namespace kavlen {
namespace {

using testing::Item;
using testing::Move;
using testing::Side;
using testing::WriteMovements;
using testing::WriteState;

// One line per item of a state file, in key order.
std::vector<std::string> StateLines(const std::string& month, const std::string& year) {
    // A month with no file gives an empty list, because InitRead creates the missing file before
    // opening it; the call therefore leaves an empty state file behind.
    std::vector<std::string> lines;
    TDKPStateFile state;
    state.InitRead(month, year);
    DkpStateRecord r{};
    if (!state.First()) {
        while (!state.Eof() && state.OK()) {
            state.ReadSE(&r);
            if (!state.OK()) break;
            char text[160];
            // The last number is the item's `included` code, month times 100 plus the two-digit
            // year: 307 is March 2007, 1299 December 1999.
            std::snprintf(text, sizeof text, "%02d/%03d/%d/%d %s %.3f %.2f %.2f %d", r.plant,
                          r.centre, r.place, r.inventory, std::string(r.name.View()).c_str(),
                          static_cast<double>(static_cast<long double>(r.quantity)),
                          static_cast<double>(static_cast<long double>(r.unitPrice)),
                          static_cast<double>(static_cast<long double>(r.value)), int{r.included});
            lines.emplace_back(text);
        }
    }
    state.CloseIS();
    return lines;
}

// Replaces the whole file, so bytes saved earlier with FileBytes come back exactly, even over a
// longer file.
void WriteFileBytesOver(const std::string& programPath, const std::string& bytes) {
    std::ofstream(HostPath(programPath), std::ios::binary | std::ios::trunc) << bytes;
}

// Read in binary so that two files can be compared byte for byte. A file that cannot be opened
// gives an empty string, not an error.
std::string FileBytes(const std::string& programPath) {
    std::ifstream in(HostPath(programPath), std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

class DkpChangeRunTest : public testing::DkpTest {};

// Plant, centre, responsible place, inventory number. The chair and the table share place 305 and
// the lamp stands at 306 of the same centre, so type 81 on place 306 moves the lamp alone while
// type 82 on centre 20 reaches all three. kOther is the receiving side in centre 30.
const Side kChair{1, 20, 305, 4711};
const Side kTable{1, 20, 305, 4712};
const Side kLamp{1, 20, 306, 10};
const Side kOther{1, 30, 17, 4711};

// Each case runs February's state and March's movements through the whole change run, so the sort
// is tested with the merge: the first case enters the table before the chair and expects them in
// key order.
TEST_F(DkpChangeRunTest, MovementsMergeIntoTheMonthsStateAsTheTableSays) {
    struct Case {
        const char* what;
        std::vector<DkpStateRecord> last;
        std::vector<DkpMovementRecord> moves;
        std::vector<std::string> state;
    };
    // The over-issue: 2 chairs at 100 are worth 200, less 3 at 90 (270) leaves -70 for -1 piece,
    // so the price becomes -70 / -1 = 70. Type 99 keeps the quantity and reprices it: 4 x 120 =
    // 480. In the type 82 case the movement's own quantity and price (9 and 9) have no effect; the
    // chair arrives as 5 at 100, and the lamp keeps its code 206. The table, received only this
    // month, stays in centre 20.
    const std::vector<Case> cases = {
        {"the first run ever creates every item",
         {},
         {Move(1, kTable, 1, 250, "Stůl"), Move(1, kChair, 4, 100, "Židle")},
         {"01/020/305/4711 Židle 4.000 100.00 400.00 307",
          "01/020/305/4712 Stůl 1.000 250.00 250.00 307"}},
        {"type 99 for an absent item writes nothing",
         {Item(kChair, "Židle", 4, 100)},
         {Move(99, kTable, 0, 300, "Stůl nový")},
         {"01/020/305/4711 Židle 4.000 100.00 400.00 107"}},
        {"type 99 renames and revalues",
         {Item(kChair, "Židle", 4, 100)},
         {Move(99, kChair, 0, 120, "Křeslo", {}, 507)},
         {"01/020/305/4711 Křeslo 4.000 120.00 480.00 507"}},
        {"an over-issue leaves a negative quantity priced value / quantity",
         {Item(kChair, "Židle", 2, 100)},
         {Move(50, kChair, 3, 90)},
         {"01/020/305/4711 Židle -1.000 70.00 -70.00 107"}},
        {"quantity 0 drops the item, 0.005 keeps it at its old price",
         {Item(kChair, "Židle", 2, 100), Item(kTable, "Stůl", 1.005, 200)},
         {Move(96, kChair, 2, 100), Move(96, kTable, 1, 200)},
         {"01/020/305/4712 Stůl 0.005 200.00 1.00 107"}},
        {"type 80 issues at the source and receives as 40 at the receiving side",
         {Item(kChair, "Židle", 5, 100)},
         {Move(80, kChair, 2, 100, "Židle", kOther, 107)},
         {"01/020/305/4711 Židle 3.000 100.00 300.00 107",
          "01/030/17/4711 Židle 2.000 100.00 200.00 107"}},
        {"type 82 moves last month's items of the centre in full, not this month's receipts",
         {Item(kChair, "Židle", 5, 100), Item(kLamp, "Lampa", 1, 80, 206),
          Item({1, 21, 1, 1}, "Jiné", 1, 1)},
         {Move(1, kTable, 1, 250, "Stůl"), Move(82, {1, 20, 0, 0}, 9, 9, "", {1, 30, 0, 0})},
         {"01/020/305/4712 Stůl 1.000 250.00 250.00 307", "01/021/1/1 Jiné 1.000 1.00 1.00 107",
          "01/030/305/4711 Židle 5.000 100.00 500.00 107",
          "01/030/306/10 Lampa 1.000 80.00 80.00 206"}},
        {"type 81 moves the items of one responsible place",
         {Item(kChair, "Židle", 5, 100), Item(kLamp, "Lampa", 1, 80)},
         {Move(81, {1, 20, 306, 0}, 0, 0, "", {1, 30, 17, 0})},
         {"01/020/305/4711 Židle 5.000 100.00 500.00 107",
          "01/030/17/10 Lampa 1.000 80.00 80.00 107"}},
    };
    for (const Case& c : cases) {
        // Names the case in a failure, since all the cases share the same checks.
        SCOPED_TRACE(c.what);
        // February's state, March's state and the entered movements of the previous case go first,
        // so no case builds on another. A case with an empty `last` runs with no February file at
        // all.
        DeleteFile(DkpMonthFileName("02", "07"));
        DeleteFile(DkpMonthFileName("03", "07"));
        DeleteFile(DkpEnteredFileName("03"));
        if (!c.last.empty()) WriteState("02", "07", c.last);
        WriteMovements(c.moves);
        MessageBoxScript script;
        ASSERT_TRUE(RunDkpChangeRun());
        EXPECT_TRUE(script.Boxes().empty());
        EXPECT_EQ(StateLines("03", "07"), c.state);
        // The next month starts from this one's state.
        EXPECT_EQ(FileBytes(DkpMonthFileName("04", "07")), FileBytes(DkpMonthFileName("03", "07")));
        // A finished run must also have removed its sorted work file from the work folder.
        EXPECT_FALSE(FileOrFolderExists(DkpWorkFileName()));
    }
}

// The take-over reads the month's documents through their registry: an
// asset document (type 70) entered after a later-numbered one comes first, a
// line written without posting is taken like a posted one, and neither a
// cancelled line, a text record nor another type's document gives a movement.
TEST_F(DkpChangeRunTest, TheTakeOverTakesEveryAssetDocumentInTheRegistrysOrder) {
    UserLetter = "A";
    // Two movement types are enough: 70, whose documents are taken over, and 10, whose document
    // must be passed by.
    testing::UseMovementTypes({{70, 7}, {10, 1}});
    // Every line gets the same place, price and quantity; only the inventory number differs, so
    // the numbers read back show which lines were taken and in what order.
    const auto line = [](std::int32_t number, int ordinal, int type, int inventory) {
        DocumentRecord r = testing::Movement(number, ordinal, type);
        r.costPlant = 1;
        r.costCentre = 20;
        r.headerValue = 305;
        r.inventoryNumber = inventory;
        r.name.Assign("Zidle", true);
        r.unitPrice = 100.0;
        r.quantity = 1.0;
        r.dayMonth = 1503;
        return r;
    };
    std::vector<DocumentRecord> records{line(58, 1, 70, 12), line(57, 1, 70, 10),
                                        line(57, 2, 70, 11), line(57, 3, 70, 13),
                                        line(57, 4, 70, 14), line(59, 1, 10, 15)};
    // Number 11 is only written and must be taken; 13 is cancelled and 14 is a text, and both must
    // be left out.
    records[2].flags = static_cast<std::int16_t>(kDocWrittenOnly);
    records[3].flags = static_cast<std::int16_t>(kDocMovement | kDocCancelled);
    records[4].flags = static_cast<std::int16_t>(kDocText);
    // Chains the lines of document 57 by their index in the vector: 1 to 2, 2 to 3, 3 to 4.
    for (std::size_t i = 1; i < 4; ++i) records[i].documentLink = static_cast<std::int32_t>(i + 1);
    testing::WriteDocumentRecords(records);
    MessageBoxScript boxes;
    ASSERT_EQ(dkp::TakeOverDKPFromStock(), 1);
    std::vector<int> inventories;
    TDKPMovementFile taken;
    // Any mode but 'O' keeps the existing file; 'O' here would delete the very records to be
    // checked.
    taken.InitTakenOver(WorkingPeriod.MonthText, 'N');
    for (std::int32_t n = 0; n < taken.FileSize(); ++n) {
        taken.ReadAt(n);
        inventories.push_back(std::int32_t{taken.Record.inventory});
        // The taken movement keeps the document's own type.
        EXPECT_EQ(int{taken.Record.type}, 70);
    }
    taken.Done();
    // 10 and 11 come from document 57 and 12 from document 58.
    EXPECT_EQ(inventories, (std::vector<int>{10, 11, 12}));
    // The movement types are held program-wide, so they are released before another test runs.
    FreeMovementTypes();
}

TEST_F(DkpChangeRunTest, TheYearTurnsFrom99To00) {
    testing::SetPeriod(1, 2000);
    // The entered movements are written to the working year's folder, which must exist before
    // WriteMovements.
    CreateFolder(WorkingPeriod.YearDataDir);
    WriteState("12", "99", {Item(kChair, "Židle", 2, 100, 1299)});
    WriteMovements({Move(1, kChair, 1, 100)});
    // January 2000 has to find December 99 as its last month: 2 chairs plus 1 received make 3 x
    // 100 = 300. A receipt on an item already there leaves its code at 1299.
    ASSERT_TRUE(RunDkpChangeRun());
    EXPECT_EQ(StateLines("01", "00"),
              std::vector<std::string>{"01/020/305/4711 Židle 3.000 100.00 300.00 1299"});

    // The other direction: December 1999 carries its state on to 01/00. That file still holds the
    // chair from the first half, so finding the table alone shows that it was replaced, not added
    // to. With no entered movements the November state passes through unchanged.
    testing::SetPeriod(12, 1999);
    DeleteFile(DkpEnteredFileName("12"));
    WriteState("11", "99", {Item(kTable, "Stůl", 1, 50)});
    ASSERT_TRUE(RunDkpChangeRun());
    EXPECT_EQ(StateLines("01", "00"),
              std::vector<std::string>{"01/020/305/4712 Stůl 1.000 50.00 50.00 107"});
}

TEST_F(DkpChangeRunTest, AFailedSortStopsTheRunBeforeAnyStateIsWritten) {
    WriteState("02", "07", {Item(kChair, "Židle", 5, 100)});
    std::vector<DkpMovementRecord> moves;
    // The first, successful run fills March and April with 3000 further items, so a failed run
    // that emptied or partly rewrote either file would show in the byte comparison.
    for (int n = 1; n <= 3000; ++n) moves.push_back(Move(1, {1, 20, 1, n}, 1, 10, "Hrnek"));
    WriteMovements(moves);
    ASSERT_TRUE(RunDkpChangeRun());
    const std::string before = FileBytes(DkpMonthFileName("03", "07"));
    const std::string nextBefore = FileBytes(DkpMonthFileName("04", "07"));
    WriteMovements({Move(96, kChair, 1, 100)});
    // The sort's work file cannot be made: a folder stands in its place.
    ASSERT_EQ(CreateFolder(AddBackslash(WorkFolder) + kSortWorkFileName), 0);
    // The failure must reach the user as exactly one message and the caller as false; the issue of
    // one chair must not appear in either month.
    MessageBoxScript script;
    EXPECT_FALSE(RunDkpChangeRun());
    ASSERT_EQ(script.Boxes().size(), 1u);
    // Only the end of the heading, which has no accented letters, is searched for; the carriage
    // return parts it from the reason.
    EXPECT_NE(script.Boxes()[0].text.find(" prac. souboru\r"),
              std::string::npos);  // "Třídění prac. souboru", the reason
    EXPECT_EQ(FileBytes(DkpMonthFileName("03", "07")), before);
    EXPECT_EQ(FileBytes(DkpMonthFileName("04", "07")), nextBefore);
}

// A station running the change run, stopped at the write the parent names.
KAVLEN_TEST_CHILD(DkpChangeRunStation) {
    // The child is a process of its own, so it sets the data directory, user letter and period
    // itself. The fault is armed last, just before the run.
    DataDirectory = "F:\\FIRMA";
    UserLetter = "1";
    testing::SetPeriod(3, 2007);
    MessageBoxScript script;
    testing::ArmWriteFault(args.at(0), args.at(1));
    return RunDkpChangeRun() ? 0 : 1;
}

TEST_F(DkpChangeRunTest, AStationKilledAtAnyWriteLeavesTheOldStateOrTheNewAndARerunFinishes) {
    WriteState("02", "07", {Item(kChair, "Židle", 5, 100), Item(kLamp, "Lampa", 1, 80)});
    // March and April start with the chair alone, which differs from the expected result, so old
    // and new states can be told apart.
    WriteState("03", "07", {Item(kChair, "Židle", 5, 100)});  // what an earlier run left
    WriteState("04", "07", {Item(kChair, "Židle", 5, 100)});
    // The table is received in centre 20 and the whole centre is moved to 30, but type 82 takes
    // only last month's chair and lamp. The table gets to centre 30 by its own type 80, where it
    // takes the inventory number 4711.
    WriteMovements({Move(1, kTable, 1, 250, "Stůl"),
                    Move(82, {1, 20, 0, 0}, 0, 0, "", {1, 30, 0, 0}),
                    Move(80, kTable, 1, 250, "Stůl", kOther)});
    const std::string oldState = FileBytes(DkpMonthFileName("03", "07"));
    const std::string oldNext = FileBytes(DkpMonthFileName("04", "07"));
    const std::vector<std::string> expected = {"01/030/17/4711 Stůl 1.000 250.00 250.00 307",
                                               "01/030/305/4711 Židle 5.000 100.00 500.00 107",
                                               "01/030/306/10 Lampa 1.000 80.00 80.00 107"};
    bool finished = false;
    // Kills the station at its first write, then its second, and so on, until n is past the last
    // write and the run ends with 0. The limit of 200 keeps a run that never finishes from looping
    // forever.
    for (int n = 1; !finished && n < 200; ++n) {
        SCOPED_TRACE("killed at write " + std::to_string(n));
        testing::ChildProcess station("DkpChangeRunStation", {"kill", std::to_string(n)});
        const int code = station.Wait();
        finished = code == 0;
        // 128 plus signal 9: the station was killed, and did not end by a failed check or a
        // refused run.
        if (!finished) ASSERT_EQ(code, 128 + 9);
        const std::string state = FileBytes(DkpMonthFileName("03", "07"));
        // Checked before the rerun: whatever differs from the old bytes must already be the
        // complete new state.
        if (state != oldState) EXPECT_EQ(StateLines("03", "07"), expected);
        const std::string next = FileBytes(DkpMonthFileName("04", "07"));
        // April may change only after March has, and then only to the same bytes, since it is a
        // copy of the finished state.
        if (next != oldNext) EXPECT_EQ(next, state);
        // A second run gives the uninterrupted result.
        MessageBoxScript script;
        // The rerun happens in this process, so it also shows that a lock held by the killed
        // station does not block the next one.
        ASSERT_TRUE(RunDkpChangeRun());
        EXPECT_EQ(StateLines("03", "07"), expected);
        EXPECT_EQ(FileBytes(DkpMonthFileName("04", "07")), FileBytes(DkpMonthFileName("03", "07")));
        // Both months go back to their old bytes so that the next kill starts from the same
        // position.
        WriteFileBytesOver(DkpMonthFileName("03", "07"), oldState);
        WriteFileBytesOver(DkpMonthFileName("04", "07"), oldNext);
    }
    // Without this, a loop that ran out at 200 kills would pass though no uninterrupted run was
    // seen.
    EXPECT_TRUE(finished);
}

// A station that closes its movements agenda when the parent says "go".
KAVLEN_TEST_CHILD(DkpClosingStation) {
    DataDirectory = "F:\\FIRMA";
    UserLetter = args.at(0);
    testing::SetPeriod(3, 2007);
    MessageBoxScript script;
    // Reporting ready and then waiting puts the start-up of both stations behind them, so their
    // runs begin as close together as possible. A wrong answer ends with 2, apart from 1 for a
    // failed run.
    testing::TellParent("ready");
    if (testing::WaitForParent() != "go") return 2;
    return RunDkpChangeRun() ? 0 : 1;
}

// Both runs must start from February's state. If the later one built on March instead, the table
// would be received and moved a second time and 01/030/17/4711 would show 2 pieces.
TEST_F(DkpChangeRunTest, TwoStationsClosingAtOnceRunOneAfterTheOtherToASingleRunsState) {
    WriteState("02", "07", {Item(kChair, "Židle", 5, 100), Item(kLamp, "Lampa", 1, 80)});
    WriteMovements({Move(1, kTable, 1, 250, "Stůl"),
                    Move(82, {1, 20, 0, 0}, 0, 0, "", {1, 30, 0, 0}),
                    Move(80, kTable, 1, 250, "Stůl", kOther)});
    const std::vector<std::string> expected = {"01/030/17/4711 Stůl 1.000 250.00 250.00 307",
                                               "01/030/305/4711 Židle 5.000 100.00 500.00 107",
                                               "01/030/306/10 Lampa 1.000 80.00 80.00 107"};
    // Later rounds start with March and April already filled by the earlier ones, so repeating the
    // run is tested as well as the overlap.
    for (int round = 0; round < 3; ++round) {
        testing::ChildProcess first("DkpClosingStation", {"1"});
        testing::ChildProcess second("DkpClosingStation", {"2"});
        // Both are ready before either is told to go.
        ASSERT_EQ(first.ReadLine(), "ready");
        ASSERT_EQ(second.ReadLine(), "ready");
        first.WriteLine("go");
        second.WriteLine("go");
        EXPECT_EQ(first.Wait(), 0);
        EXPECT_EQ(second.Wait(), 0);
        EXPECT_EQ(StateLines("03", "07"), expected);
        EXPECT_EQ(FileBytes(DkpMonthFileName("04", "07")), FileBytes(DkpMonthFileName("03", "07")));
    }
}

}  // namespace
}  // namespace kavlen
