/*
 * Exercises TStdFile, TWorkFile and the run reader and writer on real files in a temporary drive
 * C. The tests compare three things: the Status a call leaves, the messages handed to
 * StdFileCalls.error, and the bytes found on disk by reading around the classes. A file object
 * keeps the address of the caller's record, so many tests fill or inspect that variable instead of
 * passing data. Locking tests start child processes as further stations and keep in step with them
 * through lines of text. Hooks and delays are process-wide, so they are put back after use.
 */
#include "base/storage/std_file.h"

#include <gtest/gtest.h>
#include <utime.h>

#include <chrono>
#include <cstring>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "base/files/shared_access.h"
#include "base/messages/error_text.h"
#include "base/messages/message_box_script.h"
#include "base/storage/record_run_reader.h"
#include "base/storage/record_run_writer.h"
#include "base/storage/storage_test_support.h"
#include "base/storage/work_file.h"
#include "base/text/code_page_literal.h"
#include "platform/file_handle.h"
#include "platform/windows_error.h"
#include "platform/write_faults.h"
#include "testing/child_process.h"

namespace kavlen {
namespace {

namespace fs = std::filesystem;

#pragma pack(push, 1)
// Packed to 16 bytes, so record n starts at byte 16 * n; the byte positions and file sizes
// expected below rest on that.
struct Rec {
    char text[12];
    std::int32_t number;
};
#pragma pack(pop)
static_assert(sizeof(Rec) == 16);

Rec MakeRec(std::int32_t n) {
    Rec r{};
    // "rec", eight digits and the terminator fill the 12 bytes exactly: 99 gives "rec00000099".
    std::snprintf(r.text, sizeof r.text, "rec%08d", n);
    r.number = n;
    return r;
}

// The file image of records numbered first to first + count - 1, built without TStdFile so that it
// can serve as an independent expectation. RecordBytes(0, 5) is 80 bytes.
std::string RecordBytes(std::int32_t first, std::int32_t count) {
    std::string bytes;
    for (std::int32_t n = first; n < first + count; ++n) {
        Rec r = MakeRec(n);
        bytes.append(reinterpret_cast<const char*>(&r), sizeof r);
    }
    return bytes;
}

struct ReportedError {
    std::string message;
    std::string fileName;
};

// Drive C in a temporary folder, and a hook that records what it is told.
class StdFileTest : public StorageTest {
protected:
    void SetUp() override {
        StorageTest::SetUp();
        oldHook_ = StdFileCalls.error;
        // The lambda holds this, so it must not outlive the fixture; TearDown takes it out again.
        StdFileCalls.error = [this](const std::string& message, const std::string& fileName) {
            errors.push_back({message, fileName});
        };
    }
    void TearDown() override {
        StdFileCalls.error = oldHook_;
        StorageTest::TearDown();
    }

    std::string Host(const std::string& name) const { return DriveC() + "/" + name; }
    // Writes through the host path, not through TStdFile. Record n carries the number n, so a
    // number read back tells which position it came from.
    void MakeFile(const std::string& name, std::int32_t records) {
        testing::WriteFileBytes(Host(name), RecordBytes(0, records));
    }
    // Builds the text from the same library table as the class does, which checks code and
    // operation but not the wording itself.
    static std::string Expected(int code, const char* operation) {
        return LibErrorNumberText(code) + " (" + operation + ")";
    }

    std::vector<ReportedError> errors;

private:
    FileErrorProc oldHook_;
};

TEST_F(StdFileTest, RecordsGoInAndComeBack) {
    Rec rec{};
    TStdFile f;
    f.InitCreate("C:\\DATA.DAT", &rec, sizeof rec);
    ASSERT_TRUE(f.OK());
    EXPECT_TRUE(f.Eof());
    for (std::int32_t n = 0; n < 5; ++n) {
        // Assigned in place, because Write takes its data from the address given to InitCreate.
        rec = MakeRec(n);
        f.Write();
    }
    rec = MakeRec(99);
    // Overwrites the third record and leaves the position behind it, at 3.
    f.WriteAt(2);
    EXPECT_EQ(f.FilePos(), 3);
    f.Reopen();
    EXPECT_EQ(f.CachedSize, 5);
    f.ReadAt(2);
    EXPECT_EQ(rec.number, 99);
    Rec other{};
    // Reads into a buffer of its own instead of rec. Record 4 is the last of five, so the file
    // then stands at its end.
    f.ReadRecAt(4, &other);
    EXPECT_EQ(other.number, 4);
    EXPECT_TRUE(f.Eof());
    f.Seek(0);
    f.Read();
    EXPECT_EQ(rec.number, 0);
    EXPECT_FALSE(f.Eof());
    f.Done();
    EXPECT_FALSE(f.IsOpen());
    EXPECT_TRUE(errors.empty());
    std::string want = RecordBytes(0, 5);
    Rec r99 = MakeRec(99);
    // Record 2 occupies bytes 32 to 47 of the expected image.
    std::memcpy(want.data() + 2 * sizeof(Rec), &r99, sizeof r99);
    EXPECT_EQ(testing::ReadFileBytes(Host("DATA.DAT")), want);
    // The object keeps its name after Done, so the closed file can still be renamed.
    f.Rename("C:\\MOVED.DAT");
    EXPECT_EQ(f.FileName(), "C:\\MOVED.DAT");
    EXPECT_EQ(testing::ReadFileBytes(Host("MOVED.DAT")), want);
    EXPECT_TRUE(errors.empty());
}

TEST_F(StdFileTest, FailingOperationsNameTheOperation) {
    Rec rec{};
    // One failing call or short sequence, with the Status it must leave and the operation its
    // message must name.
    struct Case {
        const char* what;
        std::function<void(TStdFile&)> run;
        int code;
        const char* operation;
    };
    const std::vector<Case> cases = {
        {"missing file", [&](TStdFile& f) { f.Init("C:\\MISSING.DAT", &rec, sizeof rec); }, 2,
         "Reset"},
        {"missing folder",
         [&](TStdFile& f) { f.InitCreate("C:\\NOFOLDER\\NEW.DAT", &rec, sizeof rec); }, 3,
         "Rewrite"},
        {"read past the end",
         [&](TStdFile& f) {
             f.Init("C:\\FOUR.DAT", &rec, sizeof rec);
             // Four records have positions 0 to 3, so 4 is the end of the file and there is
             // nothing to read.
             f.ReadAt(4);
         },
         100, "Read"},
        {"record past the end",
         [&](TStdFile& f) {
             f.Init("C:\\FOUR.DAT", &rec, sizeof rec);
             f.ReadRecAt(7, &rec);
         },
         100, "ReadRec"},
        {"negative position",
         [&](TStdFile& f) {
             f.Init("C:\\FOUR.DAT", &rec, sizeof rec);
             f.Seek(-1);
         },
         87, "Seek"},
        {"position of a closed file", [&](TStdFile& f) { f.FilePos(); }, 103, "FilePos"},
        {"size of a closed file", [&](TStdFile& f) { f.FileSize(); }, 103, "FileSize"},
        {"write to a closed file", [&](TStdFile& f) { f.WriteRec(&rec); }, 103, "WriteRec"},
        {"erase an open file",
         [&](TStdFile& f) {
             f.Init("C:\\FOUR.DAT", &rec, sizeof rec);
             f.Erase();
         },
         32, "Erase"},
        {"erase a missing file",
         [&](TStdFile& f) {
             f.Init("C:\\FOUR.DAT", &rec, sizeof rec);
             f.Close();
             f.Erase();
             // The first Erase succeeds and the name stays with the object, so the second one
             // looks for a file that is gone.
             f.Erase();
         },
         2, "Erase"},
        {"rename onto a file",
         [&](TStdFile& f) {
             f.Init("C:\\FOUR.DAT", &rec, sizeof rec);
             f.Close();
             f.Rename("C:\\OTHER.DAT");
         },
         80, "Rename"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Made anew for each case, since one of them erases FOUR.DAT.
        MakeFile("FOUR.DAT", 4);
        MakeFile("OTHER.DAT", 1);
        errors.clear();
        TStdFile f;
        c.run(f);
        EXPECT_EQ(f.Status, c.code);
        EXPECT_FALSE(f.OK());
        // Exactly one message: the steps that lead up to the failure must succeed silently, and
        // the failure must not be reported twice.
        ASSERT_EQ(errors.size(), 1u);
        EXPECT_EQ(errors[0].message, Expected(c.code, c.operation));
        EXPECT_EQ(errors[0].fileName, f.FileName());
    }
    // The library texts themselves, in the screen code page.
    EXPECT_EQ(Expected(2, "Reset"), "soubor nenalezen (Reset)"_win.str());
}

TEST_F(StdFileTest, WithoutAHookAFailureOnlyLeavesItsNumber) {
    StdFileCalls.error = nullptr;
    Rec rec = MakeRec(7);
    TStdFile f;
    f.Init("C:\\MISSING.DAT", &rec, sizeof rec);
    EXPECT_EQ(f.Status, 2);
    // A failed seek leaves the file where it was: nothing is written there.
    MakeFile("FOUR.DAT", 4);
    f.Init("C:\\FOUR.DAT", &rec, sizeof rec);
    // Had the write gone on after the failed seek, it would have put record 7 over record 0, where
    // the freshly opened file stands.
    f.WriteRecAt(-3, &rec);
    EXPECT_EQ(f.Status, 87);
    f.Done();
    EXPECT_EQ(testing::ReadFileBytes(Host("FOUR.DAT")), RecordBytes(0, 4));
}

TEST_F(StdFileTest, StartUpHookShowsTheFileNameAndEndsTheProgram) {
    StdFileCalls.error = FileErrorBox;
    MessageBoxScript script;
    Rec rec{};
    TStdFile f;
    // In the tests the end of the program arrives as a ProgramEnded exception, so what was shown
    // before it can be checked.
    EXPECT_THROW(f.Init("C:\\MISSING.DAT", &rec, sizeof rec), ProgramEnded);
    ASSERT_EQ(script.Boxes().size(), 1u);
    EXPECT_EQ(script.Boxes()[0].text, "C:\\MISSING.DAT:\r" + Expected(2, "Reset"));
    EXPECT_EQ(script.Boxes()[0].type, kErrorBox);
}

// Eof may be asked of a closed file without raising an error, unlike FilePos and FileSize, which
// fail with 103.
TEST_F(StdFileTest, EofOfAClosedFileIsTrue) {
    TStdFile f;
    EXPECT_TRUE(f.Eof());
    Rec rec{};
    MakeFile("FOUR.DAT", 4);
    f.Init("C:\\FOUR.DAT", &rec, sizeof rec);
    EXPECT_FALSE(f.Eof());
    f.Close();
    EXPECT_TRUE(f.Eof());
    EXPECT_TRUE(errors.empty());
}

TEST_F(StdFileTest, WriteBeyondMaxPosEndsTheProgram) {
    // A descendant whose Error only records: the program ends all the same.
    struct Quiet : TStdFile {
        std::vector<std::string> messages;
        void Error(const std::string& message) override { messages.push_back(message); }
    };
    for (bool overridden : {false, true}) {
        SCOPED_TRACE(overridden);
        MessageBoxScript script;
        errors.clear();
        Rec rec = MakeRec(3);
        Quiet quiet;
        TStdFile plain;
        // Calls go through the base class, so the override of Error is reached only by virtual
        // dispatch.
        TStdFile& f = overridden ? quiet : plain;
        f.InitCreate("C:\\LIMIT.DAT", &rec, sizeof rec);
        // MaxPos is the highest position that may be written, not a count: with 3 the file may
        // hold four records, 0 to 3, and position 4 is refused.
        f.MaxPos = 3;
        // Writing at 3 in an empty file extends it over the positions before, hence a size of 4.
        f.WriteAt(3);
        EXPECT_EQ(f.Status, 0);
        EXPECT_EQ(f.FileSize(), 4);
        EXPECT_THROW(f.WriteAt(4), ProgramEnded);
        EXPECT_EQ(f.Status, kStatusBeyondMaxPos);
        const std::string want = "Rozšíření souboru na pozici 4 je nepřípustné!"_win.str();
        if (overridden) {
            EXPECT_EQ(quiet.messages, std::vector<std::string>{want});
        } else {
            ASSERT_EQ(errors.size(), 1u);
            EXPECT_EQ(errors[0].message, want);
        }
        // Still 64 bytes: the refused write did not lengthen the file.
        EXPECT_EQ(fs::file_size(Host("LIMIT.DAT")), 4 * sizeof rec);
    }
}

TEST_F(StdFileTest, TruncatedLastRecordIsAReadErrorNotAnOverrun) {
    std::string bytes = RecordBytes(0, 3);
    // 48 bytes less 5 leave 43, which is two whole records and 11 bytes of a third.
    bytes.resize(bytes.size() - 5);
    testing::WriteFileBytes(Host("SHORT.DAT"), bytes);
    Rec rec{};
    TStdFile f;
    f.Init("C:\\SHORT.DAT", &rec, sizeof rec);
    // Only whole records count: 43 / 16 gives 2.
    EXPECT_EQ(f.CachedSize, 2);
    f.ReadAt(1);
    EXPECT_EQ(rec.number, 1);
    // ReadAt(1) left the position at 2, where only the 11 bytes remain, so the read fails with
    // 100.
    f.Read();
    EXPECT_EQ(f.Status, 100);
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_EQ(errors[0].message, Expected(100, "Read"));
}

TEST_F(StdFileTest, FileDayIsTheModificationDate) {
    MakeFile("DATED.DAT", 1);
    std::tm noon{};
    noon.tm_year = 2019 - 1900;
    // Months count from 0 here, so 2 is March, the 3 given to EncodeDateNum below.
    noon.tm_mon = 2;
    noon.tm_mday = 14;
    noon.tm_hour = 12;
    // Lets mktime work out whether daylight saving time applies on that day.
    noon.tm_isdst = -1;
    utimbuf times{std::mktime(&noon), std::mktime(&noon)};
    ASSERT_EQ(::utime(Host("DATED.DAT").c_str(), &times), 0);
    Rec rec{};
    TStdFile f;
    f.Init("C:\\DATED.DAT", &rec, sizeof rec);
    EXPECT_EQ(f.FileDay(), EncodeDateNum(14, 3, 2019));
    TStdFile missing;
    StdFileCalls.error = nullptr;
    missing.Init("C:\\MISSING.DAT", &rec, sizeof rec);
    // A file that could not be opened has the day 0.
    EXPECT_EQ(missing.FileDay(), 0);
}

TEST_F(StdFileTest, WorkFilesLeaveNothingBehind) {
    Rec rec = MakeRec(1);
    const std::string folder = HostWorkFolder();
    {
        // An old file of the same name is emptied.
        fs::create_directories(folder);
        // Nine old records, so a size of 0 after Init proves the file was emptied and not just
        // opened.
        testing::WriteFileBytes(folder + "/WORK.$$$", RecordBytes(0, 9));
        TWorkFile work;
        work.Init(&rec, sizeof rec);
        EXPECT_EQ(work.FileName(), "C:\\WORK7\\WORK.$$$");
        EXPECT_EQ(work.FileSize(), 0);
        work.Write();
        work.Write();
        EXPECT_EQ(work.FileSize(), 2);
        work.Done();
        EXPECT_FALSE(fs::exists(folder));
    }
    {
        // The folder is made when missing; it stays while another work file is in it.
        TWorkFile first;
        // Destroyed before first, being declared later; by then first has already run Done and has
        // nothing left to clean up.
        TWorkFile second;
        first.Init(&rec, sizeof rec);
        second.InitNamed("LINES.TMP", &rec, sizeof rec);
        EXPECT_TRUE(fs::exists(folder + "/LINES.TMP"));
        first.Done();
        EXPECT_FALSE(fs::exists(folder + "/WORK.$$$"));
        // Removing the folder failed quietly because LINES.TMP is still in it.
        EXPECT_TRUE(fs::exists(folder));
        second.Write();
        // The destructor cleans up a work file whose Done never ran.
    }
    EXPECT_FALSE(fs::exists(folder));
    EXPECT_TRUE(errors.empty());
}

// --- two stations on one file

constexpr std::int32_t kSharedRecords = 8;
// Its bytes are 32 to 47 of the file.
constexpr std::int32_t kLockedRecord = 2;

// A second station: locks record 2, waits for "release <ms>", waits that long,
// writes record 2 anew under its lock and unlocks it; holds the file open
// until "close".
KAVLEN_TEST_CHILD(StationLocksARecord) {
    Rec rec{};
    TStdFile f;
    StdFileCalls.error = [](const std::string& message, const std::string&) {
        // A file error reaches the parent as a line, where it fails the comparison with the
        // "locked" or "released" expected there.
        testing::TellParent("error " + message);
    };
    f.Init(args.at(0), &rec, sizeof rec);
    const std::int64_t position = std::int64_t{kLockedRecord} * sizeof(Rec);
    if (!LockFileRegion(f.File(), position, sizeof(Rec))) return 2;
    // Sent only once the lock is held, so the parent may rely on it from here on.
    testing::TellParent("locked");
    std::string line = testing::WaitForParent();
    if (line.rfind("release ", 0) != 0) return 3;
    // "release " is 8 characters long, so "release 300" leaves 300.
    std::this_thread::sleep_for(std::chrono::milliseconds(std::stoi(line.substr(8))));
    rec = MakeRec(1000);
    // Written before the unlock, so a station waiting for the lock can only read the new record.
    f.WriteAt(kLockedRecord);
    UnlockFileRegion(f.File(), position, sizeof(Rec));
    testing::TellParent("released");
    if (testing::WaitForParent() != "close") return 4;
    f.Done();
    return 0;
}

TEST_F(StdFileTest, TwoStationsMeetThroughRegionLocks) {
    MakeFile("SHARED.DAT", kSharedRecords);
    std::vector<std::pair<std::string, int>> hints;
    LockWaitProc oldWaitHook = SharedAccessCalls.lockWait;
    std::int32_t oldDelay = LockRetryDelay;
    SharedAccessCalls.lockWait = [&](const std::string& text, int kind) {
        hints.emplace_back(text, kind);
    };
    LockRetryDelay = 20;

    Rec rec{};
    TStdFile f;
    f.Init("C:\\SHARED.DAT", &rec, sizeof rec);
    // This process's own opening does not count as use elsewhere.
    EXPECT_FALSE(f.InUseElsewhere());

    testing::ChildProcess station("StationLocksARecord", {"C:\\SHARED.DAT"});
    ASSERT_EQ(station.ReadLine(), "locked");
    EXPECT_TRUE(f.InUseElsewhere());

    // The other station's lock: ours fails at once and says where.
    const std::int64_t position = std::int64_t{kLockedRecord} * sizeof(Rec);
    // Bytes 36 to 39 lie inside the locked record; a partial overlap is enough to be refused, and
    // the message names the start asked for, 36.
    EXPECT_FALSE(LockFileRegion(f.File(), position + 4, 4));
    ASSERT_FALSE(hints.empty());
    EXPECT_EQ(hints.back(), std::make_pair(std::string("C:\\SHARED.DAT [36] "), 1));
    EXPECT_TRUE(LockFileRegion(f.File(), 0, sizeof(Rec)));
    // Kind 1 came with the refused lock, kind 2 comes with the one that succeeded.
    EXPECT_EQ(hints.back().second, 2);
    UnlockFileRegion(f.File(), 0, sizeof(Rec));

    // Writing into it fails as a lock violation.
    rec = MakeRec(500);
    f.WriteAt(kLockedRecord);
    EXPECT_EQ(f.Status, 33);
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_EQ(errors[0].message, Expected(33, "WriteRec"));
    EXPECT_FALSE(f.IsOpen()) << "closed before the message";
    // The failed write closed the file, so it has to be opened again before the reads below.
    f.Init("C:\\SHARED.DAT", &rec, sizeof rec);

    // Reading it waits until the lock goes, and sees what was written under it.
    hints.clear();
    station.WriteLine("release 300");
    auto start = std::chrono::steady_clock::now();
    f.ReadAt(kLockedRecord);
    auto waited = std::chrono::steady_clock::now() - start;
    EXPECT_EQ(f.Status, 0);
    EXPECT_EQ(rec.number, 1000);
    // The station sleeps 300 ms before it writes, but the clock starts after the line was sent, so
    // part of that may be over already; 250 leaves room for it.
    EXPECT_GE(waited, std::chrono::milliseconds(250));
    ASSERT_GE(hints.size(), 2u);
    // Waiting begins with kind 1 and ends with kind 2; here the text is the bare file name,
    // without a position.
    EXPECT_EQ(hints.front(), std::make_pair(std::string("C:\\SHARED.DAT"), 1));
    EXPECT_EQ(hints.back(), std::make_pair(std::string("C:\\SHARED.DAT"), 2));
    EXPECT_EQ(station.ReadLine(), "released");

    // Neighbouring records were never locked.
    f.ReadAt(kLockedRecord + 1);
    EXPECT_EQ(rec.number, kLockedRecord + 1);

    station.WriteLine("close");
    // The station must have ended before InUseElsewhere can be expected to turn false.
    EXPECT_EQ(station.Wait(), 0);
    EXPECT_FALSE(f.InUseElsewhere());
    EXPECT_TRUE(f.IsOpen());
    // The refused write is still the only error: the read that had to wait reported none.
    EXPECT_EQ(errors.size(), 1u);

    // The hook refers to the local hints, so it must be gone before they are.
    SharedAccessCalls.lockWait = oldWaitHook;
    LockRetryDelay = oldDelay;
}

// Another station that wants the bytes args[1].. args[1]+args[2]-1 of the
// file (host path args[0]): "free" when it gets them at once, "held" when a
// station holds them.
KAVLEN_TEST_CHILD(StdRegionProbe) {
    FileHandle file;
    // Opened without denying others anything, since the station under test has the file open at
    // the same time.
    if (file.OpenHost(args.at(0), kOpenReadWrite | kShareDenyNone, false) != kNoError) return 1;
    const bool got = file.Lock(std::stoull(args.at(1)), std::stoull(args.at(2))) == kNoError;
    testing::TellParent(got ? "free" : "held");
    return 0;
}

// A write that fails under the caller's region lock: the message comes with
// the lock let go, so other stations do not wait while it waits for its OK.
TEST_F(StdFileTest, AFailedWriteLetsGoOfTheCallersLocksBeforeItsMessage) {
    MakeFile("SHARED.DAT", kSharedRecords);
    std::vector<std::string> probes;
    StdFileCalls.error = [&](const std::string&, const std::string&) {
        // The probe runs inside the hook, so its answer shows the state of the lock while the
        // message is up. Bytes 0 to 15 are the record locked below.
        testing::ChildProcess probe("StdRegionProbe", {Host("SHARED.DAT"), "0", "16"});
        probes.push_back(probe.ReadLine());
        probe.Wait();
    };
    Rec rec = MakeRec(77);
    TStdFile f;
    f.Init("C:\\SHARED.DAT", &rec, sizeof rec);
    ASSERT_TRUE(LockFileRegion(f.File(), 0, sizeof rec));
    SetWriteFault(1, WriteFault::kFail);
    f.WriteAt(0);
    SetWriteFault(0, WriteFault::kNone);
    EXPECT_NE(f.Status, 0);
    // A single entry also shows that the failure was reported once.
    EXPECT_EQ(probes, (std::vector<std::string>{"free"}));
}

TEST_F(StdFileTest, ARunReaderReadsAroundAnotherStationsLockAndSeesItsWrite) {
    MakeFile("SHARED.DAT", kSharedRecords);
    std::int32_t oldDelay = LockRetryDelay;
    LockRetryDelay = 20;
    Rec rec{};
    TStdFile f;
    f.Init("C:\\SHARED.DAT", &rec, sizeof rec);
    testing::ChildProcess station("StationLocksARecord", {"C:\\SHARED.DAT"});
    ASSERT_EQ(station.ReadLine(), "locked");
    station.WriteLine("release 200");
    // The runs over the locked record cannot be read at once: the records
    // come one by one, and the locked one once the other station wrote it.
    RecordRunReader<Rec> run(f);
    std::vector<std::int32_t> numbers;
    for (std::int32_t n = 0; n < kSharedRecords; ++n) {
        run.Read(n, rec);
        numbers.push_back(rec.number);
    }
    // Record 2 comes back as 1000, the number the station wrote, and not as the old 2; its
    // neighbours keep their own numbers and the order holds.
    EXPECT_EQ(numbers, (std::vector<std::int32_t>{0, 1, 1000, 3, 4, 5, 6, 7}));
    EXPECT_EQ(station.ReadLine(), "released");
    station.WriteLine("close");
    EXPECT_EQ(station.Wait(), 0);
    // Meeting the lock is not an error, so the hook must not have been called.
    EXPECT_TRUE(errors.empty());
    LockRetryDelay = oldDelay;
}

TEST_F(StdFileTest, RunsOfRecordsGoOutAndComeBackAsOneByOne) {
    constexpr std::int32_t kCount = 300;  // more than one run either way
    Rec rec{};
    TWorkFile work;
    work.InitNamed("RUNS.$$$", &rec, sizeof rec);
    {
        RecordRunWriter<Rec> out(work, 0);
        // No Flush follows: the writer puts out what it still holds when it is destroyed at the
        // end of the block, and the FileSize check relies on that.
        for (std::int32_t n = 0; n < kCount; ++n) out.Write(MakeRec(n));
    }
    EXPECT_EQ(work.FileSize(), kCount);
    // Written back over itself while read ahead, each record after its read.
    {
        RecordRunReader<Rec> in(work);
        RecordRunWriter<Rec> out(work, 0);
        for (std::int32_t n = 0; n < kCount; ++n) {
            // Each record is read before its place is written, so the writer cannot overtake the
            // reader; the number n proves the old content was read.
            in.Read(n, rec);
            ASSERT_EQ(rec.number, n);
            rec.number += 1000;
            out.Write(rec);
        }
        // The held records must be in the file before FileSize is asked for the place to append
        // at.
        out.Flush();
        // Appended behind the records.
        RecordRunWriter<Rec> more(work, work.FileSize());
        more.Write(MakeRec(7));
    }
    std::vector<std::int32_t> numbers;
    RecordRunReader<Rec> in(work);
    // Read backwards from the appended record 300 down to 0, so the reader must also serve
    // positions before the run it holds.
    for (std::int32_t n = kCount; n >= 0; --n) {
        in.Read(n, rec);
        numbers.push_back(rec.number);
    }
    ASSERT_EQ(numbers.size(), static_cast<std::size_t>(kCount + 1));
    EXPECT_EQ(numbers.front(), 7);
    // Second to be read is record 299, which now holds 1299.
    EXPECT_EQ(numbers[1], kCount - 1 + 1000);
    EXPECT_EQ(numbers.back(), 1000);
    EXPECT_TRUE(errors.empty());
    work.Done();
}

}  // namespace
}  // namespace kavlen
