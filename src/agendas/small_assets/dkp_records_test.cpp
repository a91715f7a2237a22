// The DKP item key, the state file and the movement files, read back by a
// Python reader that knows only the stored layout.

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "agendas/small_assets/dkp_files.h"
#include "agendas/small_assets/dkp_records.h"
#include "agendas/small_assets/dkp_test_support.h"
#include "base/messages/message_box_script.h"
#include "base/text/code_page_literal.h"
#include "core/program/core_test_fixture.h"
#include "core/program/data_file_names.h"
#include "core/program/working_period.h"
#include "platform/file_system.h"
#include "platform/host_path.h"
#include "testing/child_process.h"
#include "testing/program_output.h"

namespace kavlen {
namespace {

// Shows the key's text bytes as two hex digits each, high nibble first; the length byte is not
// part of it, so a full key gives 18 characters.
std::string Hex(const DkpItemKey& key) {
    static const char digits[] = "0123456789abcdef";
    std::string text;
    for (unsigned char c : key.View()) {
        text += digits[c >> 4];
        text += digits[c & 15];
    }
    return text;
}

// Runs the Python reader on one file, its path turned into a host path, and returns its output
// line by line. A non-zero exit code fails the test but the lines are still returned, so callers
// check their number before indexing them.
std::vector<std::string> ReaderLines(const std::string& kind, const std::string& programPath) {
    int code = -1;
    std::istringstream out(testing::ProgramOutput(
        {"python3", KAVLEN_TEST_DATA_DIR "/read_dkp.py", kind, HostPath(programPath)}, &code));
    EXPECT_EQ(code, 0);
    std::vector<std::string> lines;
    for (std::string line; std::getline(out, line);) lines.push_back(line);
    return lines;
}

class DkpFilesTest : public testing::DkpTest {};

TEST(DkpKey, PacksDigitsWithClosingNibbleAndOrdersItems) {
    struct Case {
        int plant, centre, place, number;
        const char* hex;
    };
    // The cases are an item whose parts all need leading zeros, the lowest item and the highest
    // one. Even the lowest ends in f, which is what keeps it apart from the low sentinel.
    for (const Case& c :
         {Case{1, 20, 305, 4711, "01020000305004711f"}, Case{0, 0, 0, 0, "00000000000000000f"},
          Case{99, 999, 999999, 999999, "99999999999999999f"}}) {
        const auto key = MakeDkpKey(c.plant, c.centre, c.place, c.number);
        ASSERT_TRUE(key);
        EXPECT_EQ(key->length, 9);
        EXPECT_EQ(Hex(*key), c.hex)
            << c.plant << "/" << c.centre << "/" << c.place << "/" << c.number;
    }
    EXPECT_EQ(CompareDkpKeys(*MakeDkpKey(99, 999, 999999, 999999), DkpHighSentinel()), 0);
    EXPECT_EQ(Hex(DkpLowSentinel()), std::string(18, '0'));
    // Plant before centre before place before number.
    EXPECT_EQ(CompareDkpKeys(*MakeDkpKey(1, 999, 999999, 999999), *MakeDkpKey(2, 0, 0, 0)), -1);
    // Place 306 outranks 305 although its inventory number is far lower: a later part counts only
    // when the earlier ones are equal.
    EXPECT_EQ(CompareDkpKeys(*MakeDkpKey(1, 20, 306, 1), *MakeDkpKey(1, 20, 305, 999999)), 1);
    // These two differ in the last byte alone, 00 against 0f.
    EXPECT_EQ(CompareDkpKeys(DkpLowSentinel(), *MakeDkpKey(0, 0, 0, 0)), -1);
    // A number wider than its digits or below zero builds no key.
    EXPECT_FALSE(MakeDkpKey(100, 1, 1, 1));
    // Each call goes one past the limit of a single part and keeps the others valid, so each width
    // is checked by itself.
    EXPECT_FALSE(MakeDkpKey(1, 1000, 1, 1));
    EXPECT_FALSE(MakeDkpKey(1, 1, 1000000, 1));
    EXPECT_FALSE(MakeDkpKey(1, 1, 1, 1000000));
    EXPECT_FALSE(MakeDkpKey(-1, 1, 1, 1));
}

TEST(DkpMovementTypes, NamesAndTakenOverStockCodes) {
    // Code 7 is not in the table and therefore falls to the name for movements taken over from
    // stock.
    EXPECT_EQ(DkpMovementTypeName(7), "Převzetí DKP ze Kavlen"_kam.str());
    EXPECT_EQ(DkpMovementTypeName(96), "Vyřazení DKP z používání"_kam.str());
    EXPECT_EQ(DkpMovementTypeName(82), "Převod střediska - výdej"_kam.str());
    for (std::uint8_t code : kDkpMovementTypes) EXPECT_LE(DkpMovementTypeName(code).size(), 30u);

    DkpMovementRecord m;
    // The record is filled with a non-zero pattern first, so that a byte ClearDkpMovement misses
    // shows up below.
    std::memset(static_cast<void*>(&m), 0x55, sizeof m);
    m.name.Assign("Židle", true);
    ClearDkpMovement(m);
    const auto* bytes = reinterpret_cast<const std::uint8_t*>(&m);
    // Bytes 21 to 51 hold the name and are left out here; the name is checked separately after the
    // loop.
    for (std::size_t i = 0; i < sizeof m; ++i)
        if (i < 21 || i >= 52) {
            EXPECT_EQ(bytes[i], 0) << i;
        }
    EXPECT_EQ(m.name.View(), "Židle");
}

// A station that reads the month's state, finds the file missing and is
// held before it makes it until told "go"; then tells what it read.
KAVLEN_TEST_CHILD(DkpStateReader) {
    // The child is a process with its own globals, so it sets the data directory and the period
    // itself to meet the file that the parent makes.
    DataDirectory = "F:\\FIRMA";
    testing::SetPeriod(3, 2007);
    MessageBoxScript script;
    // The hook has to be in place before InitRead. It reports to the parent and then blocks, which
    // fixes the order of the two stations without any timing.
    BeforeIndexedFileMadeForTest = [](const std::string&) {
        testing::TellParent("holding");
        testing::WaitForParent();
    };
    try {
        TDKPStateFile state;
        state.InitRead("03", "07");
        int count = 0;
        // Eof is asked before the first read, so an empty file would be reported as 0 read. A
        // record counts only when its read succeeded.
        while (state.OK() && !state.Eof()) {
            state.ReadNext();
            if (state.OK()) ++count;
        }
        testing::TellParent(std::to_string(count) + " read, error " +
                            std::to_string(state.LastError));
    } catch (const ProgramEnded&) {
        // A file failure ends the program through this exception. The first message box is sent
        // instead of the count, so the parent's comparison fails with the actual error text.
        testing::TellParent(script.Boxes().empty() ? "ended" : script.Boxes()[0].text);
    }
    return 0;
}

// Another station makes the month's state with an item meanwhile, and keeps
// it open: the reader neither stops at it nor empties it.
TEST_F(DkpFilesTest, AStateFileMadeByAnotherStationWhileAReaderMakesItStands) {
    testing::ChildProcess reader("DkpStateReader");
    // Waiting for this line ensures that the reader has already found the file missing before the
    // parent creates it.
    ASSERT_EQ(reader.ReadLine(5000), "holding");
    TDKPStateFile state;
    state.Init("03", "07");
    DkpStateRecord item = testing::Item({1, 1, 7, 100}, "Židle", 2, 500);
    // The whole file is locked around the Store, and the lock is released before the reader is let
    // go.
    state.LockWhole();
    state.Store(&item, false);
    state.UnlockWhole();
    reader.WriteLine("go");
    // One record read shows that the reader took the file as it now stands; had it created the
    // file anew, the count would be 0.
    EXPECT_EQ(reader.ReadLine(), "1 read, error 0");
    EXPECT_EQ(reader.Wait(), 0);
    // The parent closes only after the child has ended, so the file was open here during the whole
    // of the child's read.
    state.CloseIS();
}

TEST_F(DkpFilesTest, StateKeysAsStoredAndFindOfAnAbsentItem) {
    TDKPStateFile state;
    state.Init("03", "07");
    ASSERT_TRUE(state.OK());
    // The highest item is stored first on purpose: file order and key order then differ, and the
    // checks below can tell them apart.
    for (auto [plant, centre, place, number] :
         {std::tuple{99, 999, 999999, 999999}, std::tuple{1, 20, 305, 4711}}) {
        const DkpItemKey key = *MakeDkpKey(plant, centre, place, number);
        // The failed Find also prepares the record: it zeroes it and puts the key in, so only the
        // other fields are filled before Store.
        ASSERT_FALSE(state.Find(key));
        state.Record.plant = static_cast<std::int16_t>(plant);
        state.Record.centre = static_cast<std::int16_t>(centre);
        state.Record.place = place;
        state.Record.inventory = number;
        state.Record.name = "Stůl";
        state.Record.quantity = 2;
        state.Record.value = 300;
        state.Record.included = 307;
        state.LockWhole();
        state.Store(&state.Record, false);
        state.UnlockWhole();
    }
    // An absent item: zeros with the key.
    const DkpItemKey absent = *MakeDkpKey(1, 20, 305, 4712);
    // Record still holds the item stored last, with quantity 2 and value 300, so the zeros checked
    // next must come from this Find.
    EXPECT_FALSE(state.Find(absent));
    EXPECT_EQ(CompareDkpKeys(state.Record.key, absent), 0);
    EXPECT_EQ(int{state.Record.plant}, 0);
    EXPECT_EQ(state.Record.name.length, 0);
    EXPECT_EQ(static_cast<double>(state.Record.quantity), 0.0);
    EXPECT_EQ(static_cast<double>(state.Record.value), 0.0);
    EXPECT_EQ(int{state.Record.included}, 0);
    ASSERT_TRUE(state.Find(*MakeDkpKey(1, 20, 305, 4711)));
    EXPECT_EQ(static_cast<double>(state.Record.quantity), 2.0);
    state.CloseIS();

    // The reader lists the items as they lie in the file, so 99/999/999999/999999 comes first, in
    // the order of storing. The file is closed before it is read.
    const auto lines = ReaderLines("state", DkpMonthFileName("03", "07"));
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[0], "header 2 20");
    EXPECT_EQ(lines[1], "item 9 99999999999999999f 99 999 999999 999999 2.000");
    EXPECT_EQ(lines[2], "item 9 01020000305004711f 1 20 305 4711 2.000");

    // Reading in key order for the merge.
    TDKPStateFile merge;
    // InitMerge reads no item yet; the low sentinel in the buffer sorts below the key of any item.
    merge.InitMerge("03", "07");
    EXPECT_EQ(CompareDkpKeys(merge.Record.key, DkpLowSentinel()), 0);
    merge.ReadNext();
    EXPECT_EQ(int{merge.Record.inventory}, 4711);
    // The second and last item's own key has the same bytes as the high sentinel. Eof is true as
    // soon as the last record has been read, without another ReadNext.
    merge.ReadNext();
    EXPECT_EQ(CompareDkpKeys(merge.Record.key, DkpHighSentinel()), 0);
    EXPECT_TRUE(merge.Eof());
    merge.CloseIS();

    // A month without a state file gets an empty one; the merge starts at the high sentinel.
    TDKPStateFile empty;
    empty.InitMerge("04", "07");
    ASSERT_TRUE(empty.OK());
    EXPECT_EQ(CompareDkpKeys(empty.Record.key, DkpHighSentinel()), 0);
    empty.CloseIS();
    EXPECT_TRUE(FileOrFolderExists(DkpMonthFileName("04", "07")));
}

TEST_F(DkpFilesTest, DeletedMovementStaysInItsFileAndIsNotCounted) {
    {
        // The block ends the file object's life, after Done, before the Python reader opens the
        // same file.
        TDKPMovementFile file;
        file.InitEntered();
        ASSERT_TRUE(file.OK());
        EXPECT_EQ(file.FileName(), WorkingPeriod.YearDataDir + "DKPD01.M03");
        // Record positions count from 0, so inventory number n lies at position n - 1.
        for (int n = 1; n <= 3; ++n) {
            file.Record = DkpMovementRecord{};
            file.Record.type = 1;
            file.Record.plant = 1;
            file.Record.centre = 20;
            file.Record.place = 305;
            file.Record.inventory = n;
            file.WriteAt(n - 1);
        }
        // Position 1 is inventory number 2. The record is read, marked and written back to its own
        // place, so the file keeps three records.
        file.ReadAt(1);
        MarkDkpMovementDeleted(file.Record);
        file.WriteAt(1);
        int counted = 0;
        // The walk reads through file.Record, so the marked record held there is overwritten.
        file.ForEachActive([&](std::int32_t, const DkpMovementRecord& m) {
            ++counted;
            EXPECT_NE(int{m.inventory}, 2);
        });
        EXPECT_EQ(counted, 2);
        file.Done();
    }
    const auto lines = ReaderLines("movements", DkpEnteredFileName("03"));
    ASSERT_EQ(lines.size(), 3u);
    // Status 128 is the deletion bit 0x80; the other fields are still those written above.
    EXPECT_EQ(lines[1], "move 128 1 1 20 305 2");

    // The take-over file: "O" starts it anew, any other letter keeps it.
    TDKPMovementFile taken;
    // The lower-case letter is used here and the capital one at the end, so both forms are
    // covered.
    taken.InitTakenOver("03", 'o');
    taken.Record = DkpMovementRecord{};
    taken.Record.type = 7;
    taken.WriteAt(0);
    taken.Done();
    // With A the one record written before is still there, while the O that follows leaves none.
    // Done closes the file before each reopening.
    taken.InitTakenOver("03", 'A');
    EXPECT_EQ(taken.FileSize(), 1);
    taken.Done();
    taken.InitTakenOver("03", 'O');
    EXPECT_EQ(taken.FileSize(), 0);
    taken.Done();
}

}  // namespace
}  // namespace kavlen
