/*
 * Checks the supplement files against real files on disk: storing, deleting and listing records,
 * converting an older record layout, and rebuilding a file while writes are being killed. Store
 * puts one record into the file of a suffix, and the tests read it back through the same routines;
 * only the converted layout is checked from outside, by a Python script on the raw bytes. The code
 * lists are tried without and then with their text files. The last tests start child processes,
 * one as a second station and one that rebuilds a file and can be killed at a chosen write.
 */
#include "accounting/statutory/intrastat_file.h"

#include <gtest/gtest.h>

#include <QProcess>
#include <cstring>
#include <filesystem>

#include <fstream>
#include "accounting/statutory/intrastat_lookups.h"
#include "base/messages/message_box_script.h"
#include "base/text/code_page.h"
#include "base/text/code_page_literal.h"
#include "base/text/text_routines.h"
#include "platform/host_path.h"
#include "stock/documents/document_test_support.h"

namespace kavlen::testing {
namespace {

class IntrastatFileTest : public DocumentTest {
protected:
    void SetUp() override {
        DocumentTest::SetUp();
        UseMovementTypes({{5, 1}, {55, 4}});
    }
    // Reads before it changes, so an absent number comes back with its key filled and the same
    // steps serve for a new record and for a stored one. The direction is not compared with the
    // suffix, which lets a test put a dispatch into the arrivals' file.
    static void Store(std::string_view suffix, std::int32_t number, int direction,
                      std::string_view state = "DE") {
        auto file = OpenIntrastatFile(suffix);
        IntrastatRecord r;
        ReadIntrastatRecord(*file, number, r);
        r.direction = static_cast<std::uint8_t>(direction);
        r.state.Assign(state);
        StoreIntrastatRecord(*file, r);
        file->CloseIS();
    }
};

TEST_F(IntrastatFileTest, ANewSupplementHasTheDefaultsAndTheStationLetter) {
    TIntraDoplnky list;
    IntrastatRecord r;
    list.SetNew(&r);
    EXPECT_EQ(int{r.nature}, 10);
    EXPECT_EQ(r.terms.Str(), "DDU");
    EXPECT_EQ(int{r.transportMode}, 3);
    // The letter is filled in for all document slots, although no document is attached yet.
    for (std::uint8_t letter : r.letters) EXPECT_EQ(letter, 10);  // "A"
    EXPECT_EQ(IntrastatFileName("A"), WorkingPeriod.YearDataDir + "KVD020A.M03");
}

// After a deletion the caller must see what it sees for a number never stored: Found is false and
// the fields are empty, but the key is ready as ten digits, 42 giving 0000000042.
TEST_F(IntrastatFileTest, ADeletedSupplementReadsAsAbsentWithItsKey) {
    Store("A", 42, 1);
    auto file = OpenIntrastatFile("A");
    IntrastatRecord r;
    ReadIntrastatRecord(*file, 42, r);
    ASSERT_TRUE(file->Found);
    EXPECT_EQ(r.state.Str(), "DE");
    DeleteIntrastatRecord(*file, r);
    ReadIntrastatRecord(*file, 42, r);
    EXPECT_FALSE(file->Found);
    EXPECT_EQ(r.key.Str(), "0000000042");
    EXPECT_EQ(r.state.Str(), "");
    file->CloseIS();
}

// Invoice 20 is stored before 5 to show that the list orders by number within a direction.
// Arrivals lead although their direction code 1 is higher than the 0 of dispatches. Four records
// are stored and three listed, because number 9 has direction 0 in file A.
TEST_F(IntrastatFileTest, ArrivalsComeFirstAndAWrongDirectionIsDroppedAndMarkedDeleted) {
    Store("A", 20, 1);
    Store("A", 5, 1);
    Store("B", 3, 0, "AT");
    Store("A", 9, 0);  // a dispatch in the arrivals' file
    {
        // The list lives only in this block. File A is opened again after it is gone, so the last
        // check sees what the list itself wrote to record 9.
        TIntraDoplnky list;
        ASSERT_EQ(list.Count(), 3);
        std::string line;
        list.GetText(0, line);
        EXPECT_EQ(line.substr(0, 23), "Dovoz             5    ");
        list.GetText(1, line);
        EXPECT_EQ(line.substr(0, 19), "Dovoz            20");
        list.GetText(2, line);
        EXPECT_EQ(line.substr(0, 25), "Vyvoz             3    AT");
        EXPECT_TRUE(list.FindItem(5, 1));
        // The direction belongs to the search: number 5 exists as an arrival only, so asking for
        // it as a dispatch finds nothing.
        EXPECT_FALSE(list.FindItem(5, 0));
    }
    auto file = OpenIntrastatFile("A");
    IntrastatRecord r;
    ReadIntrastatRecord(*file, 9, r);
    EXPECT_FALSE(file->Found);
    file->CloseIS();
}

TEST_F(IntrastatFileTest, AnOldLayoutStopsTheProgramAndTheRebuildConvertsIt) {
    const std::string name = IntrastatFileName("A");
    {
        TIndexedFile old;
        std::uint8_t header[76]{};
        old.InitOrCreate(name, 76, 20, header);
        std::uint8_t r[76];
        // The bytes count from 1 to 76, so a shifted or lost byte shows at once. SetRecordKey then
        // replaces the first eleven with the length 10 and ten digits, which leaves the values 12
        // to 76 behind the key.
        for (int i = 0; i < 76; ++i) r[i] = static_cast<std::uint8_t>(i + 1);
        SetRecordKey(r, 76, "0000000007");
        old.InsertOrUpdate(r);
        old.CloseIS();
    }
    {
        MessageBoxScript script;
        EXPECT_THROW(OpenIntrastatFile("A"), ProgramEnded);
        ASSERT_EQ(script.Boxes().size(), 1u);
        EXPECT_NE(script.Boxes()[0].text.find(
                      FileToScreen(name + " nutno provést rekonstrukci"_kam.str())),
                  std::string::npos);
    }
    ASSERT_EQ(RebuildIntrastatFile("A"), 0);
    QProcess python;
    // The script expects the record length 165 in the word at offset 8 and the first record at
    // byte 165 + 4 = 169. The 76 old bytes must be carried over unchanged and the 165 - 76 = 89
    // added ones must be zero.
    python.start(QStringLiteral("python3"), {QStringLiteral("-c"), QStringLiteral(R"(
import struct, sys
data = open(sys.argv[1], 'rb').read()
slot = 165 + 4
assert struct.unpack_from('<H', data, 8)[0] == 165, 'record length'
rec = data[slot:slot + 165]
old = bytes([10]) + b'0000000007' + bytes(range(12, 77))
assert rec[:76] == old, rec[:76]
assert rec[76:] == bytes(89), rec[76:]
print('ok')
)"),
                                             QString::fromStdString(HostPath(name))});
    ASSERT_TRUE(python.waitForFinished(30000));
    EXPECT_EQ(python.readAllStandardOutput().trimmed().toStdString(), "ok")
        << python.readAllStandardError().toStdString();
    auto file = OpenIntrastatFile("A");
    IntrastatRecord r;
    // The raw bytes alone do not show that the key can be found again, so the converted record is
    // also read by its number.
    ReadIntrastatRecord(*file, 7, r);
    EXPECT_TRUE(file->Found);
    file->CloseIS();
}

TEST_F(IntrastatFileTest, TheCodeListsFallBackToTheirTablesAndTakeTheirFiles) {
    std::filesystem::create_directories(HostPath(ProgramDirectory));
    {
        TLookupDoprava transport;
        std::string keys;
        // A row starts with a blank, so the one-character key is its second character.
        for (int i = 0; i < transport.Count(); ++i) keys += transport.LineAt(i).substr(1, 1);
        EXPECT_EQ(keys, "2345789");
        EXPECT_EQ(transport.LineAt(5), Utf8ToCodePage(0, " 8 vnitozemská říční"));
        TLookupKodyPoh movements;
        EXPECT_EQ(movements.LineAt(0), Utf8ToCodePage(0, "    nevyplňuje se"));
        EXPECT_EQ(movements.Count(), 11);
        TLookupPovaha nature;
        EXPECT_EQ(nature.Count(), 13);
    }
    const auto write = [](const char* name, const std::string& text) {
        std::ofstream(HostPath(ProgramDirectory + name), std::ios::binary) << text;
    };
    // The texts are written in code page 2 and expected back in code page 0, so a list that
    // skipped the conversion would fail on the accented rows. A file replaces the built-in table
    // as a whole: transport drops from seven rows to one.
    write("CIS_DRUD.TXT", "3|silnicni\r\n");
    write("CIS_DODP.TXT", "DDU|" + Utf8ToCodePage(2, "clo neplaceno") + "\r\n");
    write("CIS_TRAN.TXT", "11|" + Utf8ToCodePage(2, "Nákup") + "\r\n21|Vraceni\r\n");
    write("CIS_KODP.TXT", "ZO|odpady\r\n");
    TLookupDoprava transport;
    ASSERT_EQ(transport.Count(), 1);
    EXPECT_EQ(transport.LineAt(0), " 3 silnicni");
    TLookupDodPodm terms;
    EXPECT_EQ(terms.LineAt(0), " DDU clo neplaceno");
    TLookupPovaha nature;
    ASSERT_EQ(nature.Count(), 2);
    EXPECT_EQ(nature.LineAt(0), Utf8ToCodePage(0, " 11 Nákup"));
    TLookupKodyPoh movements;
    // One row in the file gives two in the list, since the row for leaving the code out stays in
    // front.
    ASSERT_EQ(movements.Count(), 2);
    EXPECT_EQ(movements.LineAt(0), Utf8ToCodePage(0, "    nevyplňuje se"));
    EXPECT_EQ(movements.LineAt(1), " ZO odpady");
}

}  // namespace
}  // namespace kavlen::testing

#include "testing/child_process.h"
#include "windows/accounting/statutory/intrastat_editor.h"

namespace kavlen::testing {
namespace {

// Plays the second station. It takes the semaphore before it reports, so the parent can rely on it
// being held once the line arrives, and keeps it until the parent writes back.
KAVLEN_TEST_CHILD(RunningStation) {
    SetUpStation();
    FileVar semaphore;
    HoldSemaphore(semaphore);
    TellParent("running");
    WaitForParent();
    return 0;
}

TEST_F(IntrastatFileTest, TheRebuildIsRefusedBesideAnotherStation) {
    FileVar mine;
    HoldSemaphore(mine);
    ChildProcess other("RunningStation");
    ASSERT_EQ(other.ReadLine(), "running");
    MessageBoxScript script;
    RebuildIntrastatDataCommand();
    ASSERT_EQ(script.Boxes().size(), 1u);
    EXPECT_NE(CodePageToUtf8(kWin1250, script.Boxes()[0].text).find("nejsem v síti sám!"),
              std::string::npos);
    // The other station waits for this line; without it Wait would not return.
    other.WriteLine("end");
    EXPECT_EQ(other.Wait(), 0);
    CloseFile(mine);
}

}  // namespace
}  // namespace kavlen::testing

#include "platform/write_faults.h"
#include "stock/cards/excise_items.h"
#include "stock/posting/stock_card_test_support.h"
#include "testing/crash_walk.h"

namespace kavlen::testing {
namespace {

// Rebuilds file A (904) or KVC11.DAT (397) with the `nth` write killed.
KAVLEN_TEST_CHILD(RebuildWithFault) {
    SetUpStation();
    ArmWriteFault(args.at(1), args.at(2));
    if (args.at(0) == "904")
        RebuildIntrastatFile("A");
    else
        RebuildIndexedFile(ExciseItemFileName(), sizeof(ExciseItemRecord), sizeof(ExciseItemRecord),
                           20);
    // Reached only when no write was killed. The counting run hands its number of writes to the
    // parent here.
    TellParent(std::to_string(WritesCounted()));
    return 0;
}

// A first run without a kill gives the number of writes and the bytes of a finished rebuild. Then
// the old file is put back and the rebuild killed at write 1, 2 and so on to the last, and each
// time the file must equal one of the two states.
TEST_F(IntrastatFileTest, ARebuildKilledAtAnyWriteLeavesTheOldFileOrTheWholeNewOne) {
    for (const std::string command : {"904", "397"}) {
        const std::string name = command == "904" ? IntrastatFileName("A") : ExciseItemFileName();
        if (command == "904") {
            // As 7 and 31 have no common divisor, n * 7 % 31 takes each number from 1 to 30 once
            // but out of order: 7, 14, 21, 28, 4 and so on.
            for (int n = 1; n <= 30; ++n) Store("A", n * 7 % 31, 1);
            auto file = OpenIntrastatFile("A");
            IntrastatRecord r;
            ReadIntrastatRecord(*file, 14, r);
            DeleteIntrastatRecord(*file, r);
            file->CloseIS();
        } else {
            TExciseItemFile file;
            for (int n = 30; n >= 1; --n) {
                ExciseItemRecord r{};
                r.key.Assign(ExciseItemKey(1001, std::to_string(n)));
                r.type = 1;
                r.flags = 1;
                file.LockWhole();
                file.InsertOrUpdate(&r);
                file.UnlockWhole();
            }
        }
        const std::string before = FileBytes(HostPath(name));
        int writes = 0;
        {
            ChildProcess counting("RebuildWithFault", {command, "count", "1"});
            writes = std::stoi(counting.ReadLine());
            EXPECT_EQ(counting.Wait(), 0);
        }
        const std::string after = FileBytes(HostPath(name));
        // If the rebuild changed nothing, the comparison below could not tell an untouched file
        // from a finished one.
        EXPECT_NE(after, before) << command;
        ASSERT_GT(writes, 1) << command;
        for (int n = 1; n <= writes; ++n) {
            std::ofstream(HostPath(name), std::ios::binary | std::ios::trunc) << before;
            ChildProcess station("RebuildWithFault", {command, "kill", std::to_string(n)});
            station.ReadLine(30000);
            // Death by signal 9 is reported as 128 + 9 = 137, so a child that ran to its end
            // without reaching write n fails here.
            EXPECT_EQ(station.Wait(), 128 + 9) << command << " write " << n;
            const std::string now = FileBytes(HostPath(name));
            EXPECT_TRUE(now == before || now == after) << command << " after write " << n;
        }
    }
}

}  // namespace
}  // namespace kavlen::testing
