/*
 * Runs the keyed file on real files and checks it from three sides: the bytes on disk, the key
 * lists in memory and the message boxes shown. A small concrete file sets the layout, and the
 * fixture builds headers and slots by hand, so expected contents do not come from the code under
 * test. Other stations are child processes that report a line when they are ready and then wait
 * for one from the parent, which fixes the order of events. Errors that end the program arrive as
 * ProgramEnded, so a test can go on to look at the closed object.
 */
#include "base/storage/keyed_file.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "base/files/shared_access.h"
#include "base/messages/error_text.h"
#include "base/messages/message_box_script.h"
#include "base/storage/storage_test_support.h"
#include "base/text/code_page_literal.h"
#include "platform/host_path.h"
#include "testing/child_process.h"

namespace kavlen {
namespace {

namespace fs = std::filesystem;
using testing::ChildProcess;
using testing::ReadFileBytes;
using testing::WriteFileBytes;

// A concrete file as the agendas make them: its own folder, names and layout;
// the second key is the text at offset 20.
class SpecFile : public TKeyedFile {
public:
    // SetDefaults copies these four into the base's fields, so a test sets them before Init; a
    // later change takes effect at the next Init.
    std::uint16_t layoutLen = 40;
    std::uint16_t flags = kKeepKeyLists | kCreateWhenMissing;
    std::uint8_t duplicates = kRefuseDuplicate;
    bool upper = false;

    void SetDefaults() override {
        Folder = "C:\\KEYED";
        DataName = "KS3MSD.Dat";
        LockName = "KS3MSD.Lck";
        RecLen = layoutLen;
        KeyFlags = flags;
        KeyDuplicates = duplicates;
        UpperKeys = upper;
    }
    // Byte 20 is the length and the text starts at 21. The minimum keeps a large length byte
    // inside the record: with RecLen 40 at most 19 characters are taken. RecLen must be at least
    // 21, since the subtraction is unsigned.
    void SecondKey(const std::uint8_t* data, std::string& key) override {
        key.assign(reinterpret_cast<const char*>(data) + 21,
                   std::min<std::size_t>(data[20], RecLen - 21u));
    }
};

// A record of `length` bytes: the key, and the second key at offset 20.
std::vector<std::uint8_t> Rec(const std::string& key, const std::string& second = "",
                              std::size_t length = 40) {
    // The key may have at most 19 characters, because its text starts at 1 and byte 20 is the
    // length of the second key. Unused bytes stay zero, which lets a test compare whole buffers.
    std::vector<std::uint8_t> rec(length, 0);
    rec[0] = static_cast<std::uint8_t>(key.size());
    std::memcpy(rec.data() + 1, key.data(), key.size());
    rec[20] = static_cast<std::uint8_t>(second.size());
    std::memcpy(rec.data() + 21, second.data(), second.size());
    return rec;
}

std::string Second(const std::vector<std::uint8_t>& rec) {
    return std::string(reinterpret_cast<const char*>(rec.data()) + 21, rec[20]);
}

// Opens the file of a test station, puts keys "<prefix><n>" for n in [0, count).
KAVLEN_TEST_CHILD(KeyedInserter) {
    LockRetryDelay = 1;
    SpecFile file;
    file.Init();
    if (!file.OK) return 2;
    testing::TellParent("open");
    // The parent lets both stations go after both have opened the file, so each starts with key
    // lists that lack the other's records and has to pick them up from the file while it inserts.
    testing::WaitForParent();
    for (int n = 0; n < std::stoi(args.at(1)); ++n) {
        file.Put(Rec(args.at(0) + std::to_string(n), "s" + std::to_string(n)).data());
    }
    file.Done();
    return 0;
}

// As a station that opens the file for each record: Init, one Put, Done,
// keys "<prefix><n>" for n in [0, count).
KAVLEN_TEST_CHILD(KeyedReopener) {
    LockRetryDelay = 0;
    testing::TellParent("ready");
    testing::WaitForParent();
    for (int n = 0; n < std::stoi(args.at(1)); ++n) {
        // A new object on each pass takes every record through the whole cycle of open, key
        // loading, lock and Done, so the lock file is deleted and made again as often as possible.
        SpecFile file;
        file.Init();
        if (!file.OK) return 2;
        file.Put(Rec(args.at(0) + std::to_string(n), "s" + std::to_string(n)).data());
        file.Done();
    }
    return 0;
}

// Opens the file (and with "locked" takes the update lock); "unlock" lets the
// lock go, "quit" ends.
KAVLEN_TEST_CHILD(KeyedHolder) {
    SpecFile file;
    file.Init();
    const bool locked = !args.empty() && args[0] == "locked";
    if (locked) file.LockFile();
    testing::TellParent(!file.OK ? "failed" : locked ? "locked" : "open");
    for (std::string line = testing::WaitForParent(); line != "quit" && !line.empty();
         line = testing::WaitForParent()) {
        if (line == "unlock") file.UnlockFile();
        // The answer goes out after the command has been carried out, so a parent that has read
        // "unlock" back knows that the lock is free.
        testing::TellParent(line);
    }
    // Close, unlike Done, leaves the lock file on disk; it also lets go of an update lock still
    // held when "quit" comes without "unlock".
    file.Close();
    return 0;
}

class KeyedFileTest : public StorageTest {
protected:
    // These paths repeat the folder and names that SpecFile sets, so the two have to change
    // together.
    std::string DataHost() { return HostPath("C:\\KEYED\\KS3MSD.Dat"); }
    std::string LockHost() { return HostPath("C:\\KEYED\\KS3MSD.Lck"); }
    std::string Bytes() { return ReadFileBytes(DataHost()); }
    // Builds slot 0 with a zero counter. For recLen 40 it is 41 bytes: FF FF 00 00 28 00, then 35
    // zeros. recLen must be at least 5, so that the length bytes at offsets 4 and 5 fit.
    std::string Header(std::uint16_t recLen, std::uint16_t mark = 0xFFFF) {
        std::string h(recLen + 1u, '\0');
        h[0] = static_cast<char>(mark & 0xFF);
        h[1] = static_cast<char>(mark >> 8);
        h[4] = static_cast<char>(recLen & 0xFF);
        h[5] = static_cast<char>(recLen >> 8);
        return h;
    }
    // Gives the bytes of a stored Rec(key) behind its flag: Slot(0, "A1", 40) is 0, 2, 'A', '1'
    // and 37 zeros. The key replaces as many zeros as it has characters, so the size stays recLen
    // + 1.
    std::string Slot(std::uint8_t flag, const std::string& key, std::uint16_t recLen) {
        std::string s(recLen + 1u, '\0');
        s[0] = static_cast<char>(flag);
        s[1] = static_cast<char>(key.size());
        s.replace(2, key.size(), key);
        return s;
    }
    void WriteData(const std::string& bytes) {
        // Tests call this before any station has opened the file, so the folder may not exist yet.
        fs::create_directories(fs::path(DataHost()).parent_path());
        WriteFileBytes(DataHost(), bytes);
    }

    MessageBoxScript script_;
};

TEST_F(KeyedFileTest, CreatesTheFileAndStoresInsertOrUpdate) {
    SpecFile file;
    file.Init();
    ASSERT_TRUE(file.OK);
    ASSERT_TRUE(file.IsOpen());
    // A new file is the header slot alone, 41 bytes.
    EXPECT_EQ(Bytes(), Header(40));
    EXPECT_EQ(file.FileRecLen(), 40);

    EXPECT_EQ(file.Put(Rec("A1", "first").data()), kStoreDone);
    EXPECT_EQ(file.Put(Rec("B2", "other").data()), kStoreDone);
    std::string bytes = Bytes();
    ASSERT_EQ(bytes.size(), 3u * 41);
    // Offset 41 is the flag byte of slot 1. The explicit length 4 is needed because the literal
    // begins with a zero byte, which would otherwise end the string at once.
    EXPECT_EQ(bytes.substr(41, 4), std::string("\0\2A1", 4));

    // The key is findable at once; a put of it rewrites its slot in place.
    auto buffer = Rec("A1");
    ASSERT_TRUE(file.Get(buffer.data()));
    EXPECT_EQ(Second(buffer), "first");
    EXPECT_EQ(file.Put(Rec("A1", "second").data()), kStoreDone);
    EXPECT_EQ(Bytes().size(), 3u * 41);
    buffer = Rec("A1");
    ASSERT_TRUE(file.Get(buffer.data()));
    EXPECT_EQ(Second(buffer), "second");

    // Insert of a listed key and update of a missing one write nothing.
    EXPECT_EQ(file.Store(Rec("B2", "x").data(), kStoreInsert, false), kStoreExists);
    EXPECT_EQ(file.Store(Rec("C3", "x").data(), kStoreUpdate, false), kStoreNotFound);
    EXPECT_EQ(Bytes().size(), 3u * 41);
    EXPECT_EQ(file.Store(Rec("C3", "x").data(), kStoreInsert, false), kStoreDone);

    // A missing key: the buffer holds a fresh record with the key, the append slot is next.
    buffer = Rec("ZZ", "junk");
    EXPECT_FALSE(file.Get(buffer.data()));
    EXPECT_EQ(buffer, Rec("ZZ"));
    // Slot 0 is the header and slots 1 to 3 hold A1, B2 and C3, so the next record would go to
    // slot 4.
    EXPECT_EQ(file.CurrentPos, 4);
    EXPECT_EQ(file.KeyCountOf(), 3);
    file.Done();
    EXPECT_FALSE(fs::exists(LockHost()));
    EXPECT_TRUE(script_.Boxes().empty());
}

TEST_F(KeyedFileTest, DeleteMarksTheSlotAndDropsItsKeys) {
    SpecFile file;
    file.Init();
    file.Put(Rec("A1", "x").data());
    file.Put(Rec("B2", "y").data());
    ASSERT_EQ(file.SecondKeyList().size(), 2u);
    file.Delete(Rec("A1").data());
    // Slot 1 starts at 41 with its flag byte; the record behind it keeps its place, which is why
    // it counts as a dead slot below.
    EXPECT_EQ(Bytes()[41], '\1');
    EXPECT_FALSE(file.Find("A1"));
    EXPECT_EQ(file.DeadSlots(), 1);
    EXPECT_EQ(file.KeyCountOf(), 1);
    ASSERT_EQ(file.SecondKeyList().size(), 1u);
    EXPECT_EQ(file.SecondKeyList()[0].key, "y");

    // A new record of the key goes to a new slot; a fresh open lists it once.
    file.Put(Rec("A1", "again").data());
    // Closing and opening again builds the lists from the file: slot 1 is dead, slot 2 holds B2
    // and slot 3 the new A1, which gives two keys and one dead slot.
    file.Close();
    file.Init();
    auto buffer = Rec("A1");
    ASSERT_TRUE(file.Get(buffer.data()));
    EXPECT_EQ(Second(buffer), "again");
    EXPECT_EQ(file.KeyCountOf(), 2);
    EXPECT_EQ(file.DeadSlots(), 1);
}

TEST_F(KeyedFileTest, ReadsInKeyOrderAndReportsTheEnd) {
    SpecFile file;
    file.upper = true;
    file.Init();
    for (const std::string& key :
         {std::string("mm"), std::string("AA"), std::string("zz"), "Čb"_kam.str()}) {
        file.Put(Rec(key).data());
    }
    // The argument is upper-cased like the listed keys, so a lower-case key finds the record
    // stored as "AA".
    EXPECT_TRUE(file.Find("aa"));
    EXPECT_EQ(file.KeyList()[0].key, "AA");
    std::vector<std::string> order;
    std::vector<std::uint8_t> buffer(40);
    while (!file.AtEnd()) {
        file.ReadNext(buffer.data());
        order.emplace_back(reinterpret_cast<const char*>(buffer.data()) + 1, buffer[0]);
    }
    // Keys are upper-cased in the file code page and ordered byte by byte.
    EXPECT_EQ(order, (std::vector<std::string>{"AA", "mm", "zz", "Čb"_kam.str()}));
    // The list holds the upper-cased key, while the record read above keeps the case it was stored
    // in. Its first byte is greater than that of 'Z', so it comes after "ZZ" and not near 'C'.
    EXPECT_EQ(file.KeyList()[3].key, "ČB"_kam.str());

    // Four reads have moved Cursor to 4, and the valid indexes are 0 to 3. Reading on is a fatal
    // error that closes the object, so loops have to ask AtEnd first.
    EXPECT_THROW(file.ReadNext(buffer.data()), ProgramEnded);
    EXPECT_EQ(script_.Boxes().back().text, "Index 4 neodpovídá počtu položek 4"_win.str());
    EXPECT_FALSE(file.OK);
    EXPECT_FALSE(file.IsOpen());
}

TEST_F(KeyedFileTest, ShorterRecordsOfAnOlderLayoutReadZeroExtended) {
    SpecFile old;
    old.layoutLen = 100;
    old.Init();
    auto rec = Rec("K", "", 100);
    // The fill also puts 'x', which is 120, into byte 20, the length of the second key. SecondKey
    // cuts it to the 79 bytes that a record of 100 has left after offset 21.
    std::memset(rec.data() + 2, 'x', 98);
    old.Put(rec.data());
    old.Close();

    SpecFile file;
    file.layoutLen = 125;
    file.Init();
    // The record length in use comes from the file's header, not from the 125 of the layout.
    EXPECT_EQ(file.FileRecLen(), 100);
    // The 0xEE filling would show through if Get left any of the 25 bytes after the stored record
    // untouched.
    std::vector<std::uint8_t> buffer(125, 0xEE);
    buffer[0] = 1;
    buffer[1] = 'K';
    ASSERT_TRUE(file.Get(buffer.data()));
    EXPECT_EQ(std::vector<std::uint8_t>(buffer.begin(), buffer.begin() + 100), rec);
    EXPECT_EQ(std::vector<std::uint8_t>(buffer.begin() + 100, buffer.end()),
              std::vector<std::uint8_t>(25, 0));
    // A store writes what the file's record holds and nothing beyond its slot.
    std::vector<std::uint8_t> longer(125, 'y');
    longer[0] = 1;
    longer[1] = 'K';
    file.Put(longer.data());
    // The header and one record, each 101 bytes: the 25 extra bytes of the longer buffer are not
    // written.
    EXPECT_EQ(Bytes().size(), 2u * 101);
}

TEST_F(KeyedFileTest, OpenErrorsOneAndTwoLeaveTheObjectClosed) {
    const std::string name = "\"C:\\KEYED\\KS3MSD.Dat\"";
    SpecFile missing;
    // Without kCreateWhenMissing a missing file is error 1 and is not made.
    missing.flags = kKeepKeyLists;
    missing.Init();
    EXPECT_FALSE(missing.OK);
    EXPECT_FALSE(missing.IsOpen());
    EXPECT_FALSE(fs::exists(DataHost()));
    ASSERT_EQ(script_.Boxes().size(), 1u);
    EXPECT_EQ(script_.Boxes()[0].text, "Soubor "_win.str() + name + " nenalezen"_win.str());

    struct Case {
        const char* what;
        std::string bytes;
    };
    // The header fields take ten bytes: mark, zero, record length and a four-byte counter. Nine
    // bytes are one too few, and a record length of 5 gives slots of 6 that cannot hold them, even
    // in a file of 16 bytes. In the third case the length 40 asks for a slot of 41 bytes where the
    // file has 20.
    const Case cases[] = {
        {"nine bytes", std::string(9, '\xFF')},
        {"no header mark", Header(40, 0x1234)},
        {"record length beyond the file", Header(40).substr(0, 20)},
        {"record length below the header", Header(5) + std::string(10, '\0')},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        WriteData(c.bytes);
        SpecFile file;
        file.Init();
        EXPECT_FALSE(file.OK);
        EXPECT_FALSE(file.IsOpen());
        EXPECT_EQ(script_.Boxes().back().text, "Chybí úvodní věta souboru "_win.str() + name);
        EXPECT_EQ(Bytes(), c.bytes);  // nothing written
    }
}

TEST_F(KeyedFileTest, DamagedOrDuplicateRecordsEndTheProgramWithTheEngineError) {
    const std::string name = "\"C:\\KEYED\\KS3MSD.Dat\"";
    // A key length beyond its record.
    std::string bad = Slot(0, "A", 40);
    // The length byte is itself part of the 40 bytes of the record, so a key can have at most 39
    // characters; 40 is the first length that does not fit.
    bad[1] = 40;
    WriteData(Header(40) + Slot(0, "OK", 40) + bad);
    {
        SpecFile file;
        EXPECT_THROW(file.Init(), ProgramEnded);
        EXPECT_EQ(script_.Boxes().back().text, "Chyba I/O operace na souboru "_win.str() + name);
        EXPECT_FALSE(file.IsOpen());
    }
    // A trailing part of a slot (a cut file) is not a record; the next insert takes its place.
    WriteData(Header(40) + Slot(0, "OK", 40) + Slot(0, "CUT", 40).substr(0, 17));
    {
        SpecFile file;
        file.Init();
        ASSERT_TRUE(file.OK);
        EXPECT_EQ(file.KeyCountOf(), 1);
        file.Put(Rec("NEW").data());
        EXPECT_EQ(Bytes().size(), 3u * 41);
        EXPECT_TRUE(file.Find("NEW"));
    }
    // Two live records of one key.
    WriteData(Header(40) + Slot(0, "DUP", 40) + Slot(1, "DUP", 40) + Slot(0, "DUP", 40));
    {
        SpecFile file;
        EXPECT_THROW(file.Init(), ProgramEnded);
        EXPECT_EQ(script_.Boxes().back().text,
                  "Duplicitni klic \"DUP\" v souboru "_win.str() + name);
    }
    {
        SpecFile file;
        file.duplicates = kListDuplicates;
        file.Init();
        EXPECT_EQ(file.KeyCountOf(), 2);
        // Both records are listed, in slot order, and the key is noted once, when the second
        // record meets it.
        EXPECT_EQ(file.DuplicateKeys, std::vector<std::string>{"DUP"});
        EXPECT_EQ(file.KeyList()[0].record, 1);
        EXPECT_EQ(file.KeyList()[1].record, 3);
    }
    {
        SpecFile file;
        file.duplicates = kIgnoreDuplicate;
        file.Init();
        EXPECT_EQ(file.KeyCountOf(), 1);
        // One of the three slots is deleted, yet two are counted: the live duplicate that was left
        // out of the key list is a dead slot too.
        EXPECT_EQ(file.DeadSlots(), 2);
    }
}

TEST_F(KeyedFileTest, ReorganizeKeepsTheLiveRecordsInKeyOrder) {
    SpecFile file;
    file.layoutLen = 30;
    file.Init();
    // The keys go in from K29 down to K10, so file order is the reverse of key order. The deletes
    // then take the even ones, which leaves K11, K13 and so on to K29.
    for (int n = 19; n >= 0; --n) file.Put(Rec("K" + std::to_string(n + 10), "", 30).data());
    for (int n = 0; n < 20; n += 2) file.Delete(Rec("K" + std::to_string(n + 10), "", 30).data());
    file.Close();

    file.layoutLen = 40;  // a longer layout: the copy takes it
    file.Init();
    EXPECT_EQ(file.DeadSlots(), 10);
    // Another run's file in the folder that every run shares is no business of ours.
    fs::create_directories(HostPath("C:\\WORK"));
    WriteFileBytes(HostPath("C:\\WORK\\KS3MSD.Dat"), "another run");
    ASSERT_TRUE(file.Reorganize());
    EXPECT_FALSE(file.IsOpen());
    EXPECT_EQ(ReadFileBytes(HostPath("C:\\WORK\\KS3MSD.Dat")), "another run");
    // The copy went through the run's own folder, made private, and is gone.
    EXPECT_EQ(fs::status(HostWorkFolder()).permissions(), fs::perms::owner_all);
    EXPECT_FALSE(fs::exists(HostPath(WorkFolder + "\\KS3MSD.Dat")));

    // The ten live records are expected in ascending order, each extended with zeros from 30 to 40
    // bytes under a header that says 40.
    std::string expected = Header(40);
    for (int n = 1; n < 20; n += 2) expected += Slot(0, "K" + std::to_string(n + 10), 40);
    EXPECT_EQ(Bytes(), expected);
    file.Init();
    EXPECT_EQ(file.KeyCountOf(), 10);
    EXPECT_EQ(file.DeadSlots(), 0);
}

TEST_F(KeyedFileTest, ReorganizeIsSkippedWhileAnotherStationHasTheFileOpen) {
    SpecFile file;
    file.Init();
    file.Put(Rec("A").data());
    file.Put(Rec("B").data());
    file.Delete(Rec("A").data());
    const std::string before = Bytes();

    // The station has the data file open but does not hold the update lock; the open file is
    // enough to refuse the reorganisation.
    ChildProcess station("KeyedHolder");
    ASSERT_EQ(station.ReadLine(), "open");
    EXPECT_FALSE(file.Reorganize());
    EXPECT_EQ(Bytes(), before);
    // Still open and usable after the refusal.
    ASSERT_TRUE(file.IsOpen());
    EXPECT_TRUE(file.Find("B"));
    station.WriteLine("quit");
    // The station must have ended before the next attempt, or its open file would refuse that one
    // as well.
    EXPECT_EQ(station.Wait(), 0);

    EXPECT_TRUE(file.Reorganize());
    EXPECT_EQ(Bytes(), Header(40) + Slot(0, "B", 40));
}

TEST_F(KeyedFileTest, UpdatesWaitForTheLockFileOfAnotherStation) {
    SpecFile file;
    file.Init();
    ChildProcess station("KeyedHolder", {"locked"});
    ASSERT_EQ(station.ReadLine(), "locked");

    // The holder's lock file survives this station's Done.
    SpecFile other;
    other.Init();
    other.Done();
    EXPECT_TRUE(fs::exists(LockHost()));

    LockRetryDelay = 5;
    std::vector<std::pair<std::string, int>> hints;
    // The hook runs inside the Put below, while it waits for the lock. At the third hint it has
    // the holder let go, and reading the answer keeps the exchange of lines in step for the "quit"
    // at the end.
    SharedAccessCalls.lockWait = [&](const std::string& text, int kind) {
        hints.emplace_back(text, kind);
        if (hints.size() == 3) {
            station.WriteLine("unlock");
            EXPECT_EQ(station.ReadLine(), "unlock");
        }
    };
    file.Put(Rec("WAITED").data());
    // The hook refers to locals of this test and the delay is global, so both are put back before
    // the test ends.
    SharedAccessCalls.lockWait = nullptr;
    LockRetryDelay = 100;

    EXPECT_TRUE(file.Find("WAITED"));
    // Three calls come before the holder lets go, and the one that clears the hint comes last,
    // which makes four at least.
    ASSERT_GE(hints.size(), 4u);
    EXPECT_EQ(hints.front(), std::make_pair(std::string("C:\\KEYED\\KS3MSD.Lck"), kLockWaitShow));
    EXPECT_EQ(hints.back().second, kLockWaitClear);
    station.WriteLine("quit");
    EXPECT_EQ(station.Wait(), 0);
}

TEST_F(KeyedFileTest, ALockNeverReleasedEndsTheProgramWithErrorSix) {
    SpecFile file;
    file.Init();
    ChildProcess station("KeyedHolder", {"locked"});
    ASSERT_EQ(station.ReadLine(), "locked");

    const std::int32_t oldTimeout = KeyedLockTimeoutMs;
    // The wait gives up when both the number of attempts and the timeout are used up. With the
    // timeout and the delay at zero, the attempts alone decide and pass quickly.
    KeyedLockTimeoutMs = 0;
    LockRetryDelay = 0;
    EXPECT_THROW(file.Put(Rec("X").data()), ProgramEnded);
    KeyedLockTimeoutMs = oldTimeout;
    LockRetryDelay = 100;
    EXPECT_EQ(script_.Boxes().back().text,
              "Chyba při pokusu o uzamčení soubrou \"C:\\KEYED\\KS3MSD.Dat\""_win.str());
    // A lock that was not obtained leaves no nesting level behind.
    EXPECT_EQ(file.LockDepth, 0);
    station.WriteLine("quit");
    EXPECT_EQ(station.Wait(), 0);
}

TEST_F(KeyedFileTest, TwoStationsInsertingAtOnceLoseNoRecord) {
    // The data file does not exist yet, so the two stations may also meet while creating it.
    ChildProcess first("KeyedInserter", {"P", "500"});
    ChildProcess second("KeyedInserter", {"Q", "500"});
    ASSERT_EQ(first.ReadLine(), "open");
    ASSERT_EQ(second.ReadLine(), "open");
    first.WriteLine("go");
    second.WriteLine("go");
    EXPECT_EQ(first.Wait(), 0);
    EXPECT_EQ(second.Wait(), 0);

    SpecFile file;
    file.Init();
    // If both stations chose the same append slot, one record would overwrite the other and fewer
    // than 1000 keys would be left.
    EXPECT_EQ(file.KeyCountOf(), 1000);
    EXPECT_EQ(file.DeadSlots(), 0);
    for (const char* prefix : {"P", "Q"}) {
        for (int n = 0; n < 500; ++n) {
            auto buffer = Rec(prefix + std::to_string(n));
            ASSERT_TRUE(file.Get(buffer.data())) << prefix << n;
            EXPECT_EQ(Second(buffer), "s" + std::to_string(n));
        }
    }
}

// Each station's Done deletes the lock file when no one holds it, while
// the others open, create and lock it: none may find it missing and end.
TEST_F(KeyedFileTest, TwelveStationsClosingAndReopeningAfterEveryInsertAllGoOn) {
    {
        SpecFile file;
        file.Init();  // the data file exists before the stations come
        file.Done();
    }
    constexpr int kStations = 12, kEach = 70;
    std::vector<std::unique_ptr<ChildProcess>> stations;
    // The stations get the prefixes 'A' to 'L', so no two store the same key: 12 times 70 gives
    // 840 records.
    for (int s = 0; s < kStations; ++s)
        stations.push_back(std::make_unique<ChildProcess>(
            "KeyedReopener", std::vector<std::string>{std::string(1, static_cast<char>('A' + s)),
                                                      std::to_string(kEach)}));
    // All stations are running before the first is let go, so that their opens and deletes
    // overlap.
    for (auto& station : stations) ASSERT_EQ(station->ReadLine(), "ready");
    for (auto& station : stations) station->WriteLine("go");
    for (auto& station : stations) EXPECT_EQ(station->Wait(), 0);

    SpecFile file;
    file.Init();
    EXPECT_EQ(file.KeyCountOf(), kStations * kEach);
    for (int s = 0; s < kStations; ++s)
        for (int n = 0; n < kEach; ++n) {
            auto buffer = Rec(std::string(1, static_cast<char>('A' + s)) + std::to_string(n));
            ASSERT_TRUE(file.Get(buffer.data())) << s << ' ' << n;
        }
}

// A lock file that cannot be made (its folder is not there) ends the program
// with a text that names the lock file, not the data file.
TEST_F(KeyedFileTest, ALockFileThatCannotBeMadeIsNamedInTheMessage) {
    SpecFile file;
    file.Init();
    ASSERT_TRUE(file.OK);
    // The name is changed after Init, so the data file is already open and the failure comes from
    // making the lock file alone. Error 3 is the system's path not found.
    file.LockName = "NOWHERE\\KS3MSD.Lck";
    EXPECT_THROW(file.LockFile(), ProgramEnded);
    EXPECT_EQ(script_.Boxes().back().text,
              "Chyba I/O operace na souboru \"C:\\KEYED\\NOWHERE\\KS3MSD.Lck\": "_win.str() +
                  LibErrorNumberText(3));
}

}  // namespace
}  // namespace kavlen
