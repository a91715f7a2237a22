#include "platform/file_handle.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "platform/file_variable.h"
#include "platform/windows_error.h"
#include "testing/child_process.h"
#include "testing/temp_dir.h"

namespace kavlen {
namespace {

using testing::ChildProcess;
using testing::TempDir;
using testing::WriteFileBytes;

// Opens args[0] with open mode args[1]; with args[2] and args[3] also locks
// that range. Says "ready" (or the error number) and holds on until told.
KAVLEN_TEST_CHILD(HoldFile) {
    FileHandle file;
    int rc = file.OpenHost(args.at(0), std::stoi(args.at(1)), false);
    if (rc == kNoError && args.size() >= 4)
        rc = file.Lock(std::stoull(args[2]), std::stoull(args[3]));
    testing::TellParent(rc == kNoError ? "ready" : "error " + std::to_string(rc));
    while (true) {
        std::string line = testing::WaitForParent();
        if (line == "unlock") {
            file.Unlock(std::stoull(args[2]), std::stoull(args[3]));
            testing::TellParent("unlocked");
        } else {
            break;
        }
    }
    return 0;
}

class FileHandleTest : public ::testing::Test {
protected:
    void SetUp() override { WriteFileBytes(path_, std::string(100, 'x')); }
    TempDir tmp_;
    std::string path_ = tmp_.File("KVC01.DAT");
};

TEST_F(FileHandleTest, AnotherProcessesRangeLockBlocksLockReadAndWriteUntilItCloses) {
    ChildProcess holder("HoldFile", {path_, "66", "10", "20"});
    ASSERT_EQ(holder.ReadLine(), "ready");

    FileHandle file;
    ASSERT_EQ(file.OpenHost(path_, 66, false), kNoError);
    EXPECT_TRUE(file.LockedElsewhere(29, 1));
    EXPECT_FALSE(file.LockedElsewhere(30, 70));
    EXPECT_EQ(file.Lock(15, 2), kErrorLockViolation);
    EXPECT_EQ(file.Lock(29, 5), kErrorLockViolation);
    EXPECT_EQ(file.Lock(0, 10), kNoError);  // next to it: free

    char buffer[20];
    std::size_t done = 0;
    EXPECT_EQ(file.Read(5, buffer, 10, &done), kErrorSharingViolation);
    EXPECT_EQ(done, 0u);
    EXPECT_EQ(file.Read(30, buffer, 20, &done), kNoError);
    EXPECT_EQ(done, 20u);
    EXPECT_EQ(file.Write(25, "ab", 2), kErrorLockViolation);
    EXPECT_EQ(file.Write(0, "ab", 2), kNoError);  // under our own lock

    holder.WriteLine("unlock");
    ASSERT_EQ(holder.ReadLine(), "unlocked");
    EXPECT_EQ(file.Read(5, buffer, 10, &done), kNoError);

    ChildProcess second("HoldFile", {path_, "66", "50", "1"});
    ASSERT_EQ(second.ReadLine(), "ready");
    EXPECT_EQ(file.Lock(50, 1), kErrorLockViolation);
    second.WriteLine("quit");
    EXPECT_EQ(second.Wait(), 0);
    EXPECT_EQ(file.Lock(50, 1), kNoError);  // gone with the process
    EXPECT_EQ(holder.Wait(), 0);
}

TEST_F(FileHandleTest, LocksBelongToTheHandleAsOnTheOriginalPlatform) {
    FileHandle a, b;
    ASSERT_EQ(a.OpenHost(path_, 66, false), kNoError);
    ASSERT_EQ(b.OpenHost(path_, 66, false), kNoError);
    ASSERT_EQ(a.Lock(0, 10), kNoError);
    EXPECT_EQ(b.Lock(5, 1), kErrorLockViolation);  // another handle of this process
    EXPECT_EQ(a.Lock(9, 2), kErrorLockViolation);  // overlaps its own lock
    EXPECT_EQ(a.Unlock(0, 5), kErrorNotLocked);    // only the range it locked
    char c;
    std::size_t done;
    EXPECT_EQ(b.Read(3, &c, 1, &done), kErrorSharingViolation);
    EXPECT_EQ(a.Read(3, &c, 1, &done), kNoError);
    // A read inside our own lock passes; one reaching into another handle's lock does not.
    ASSERT_EQ(b.Lock(10, 10), kNoError);
    char run[10];
    EXPECT_EQ(a.Read(0, run, 10, &done), kNoError);
    EXPECT_EQ(a.Read(5, run, 10, &done), kErrorSharingViolation);
    EXPECT_EQ(a.Write(8, "abcd", 4), kErrorLockViolation);
    EXPECT_EQ(b.Unlock(10, 10), kNoError);
    EXPECT_EQ(a.Lock(0, 0), kNoError);  // an empty range locks nothing
    EXPECT_EQ(a.Lock(kShareLockBase - 1, 2), kErrorInvalidParameter);
    ASSERT_EQ(a.Close(), kNoError);
    EXPECT_EQ(b.Lock(5, 1), kNoError);
    EXPECT_EQ(a.Close(), kErrorInvalidHandle);
}

struct ShareCase {
    const char* name;
    int first, second, expected;
};

TEST_F(FileHandleTest, ShareModesDecideWhetherASecondOpenPasses) {
    const ShareCase cases[] = {
        {"deny-none twice", 66, 66, kNoError},
        {"deny-write after a writer", 66, 0x22, kErrorSharingViolation},
        {"writer after deny-write", 0x22, 66, kErrorSharingViolation},
        {"reader after deny-write", 0x22, 64, kNoError},
        {"deny-write after a reader", 64, 0x22, kNoError},
        {"exclusive after a reader", 64, 18, kErrorSharingViolation},
        {"two read-only deny-write", 0x20, 0x20, kNoError},
        {"after exclusive", 0x12, 64, kErrorSharingViolation},
        {"after compatibility mode", 2, 64, kNoError},
        {"exclusive after compatibility mode", 2, 18, kErrorSharingViolation},
        {"reader after deny-read", 0x31, 64, kErrorSharingViolation},
        {"writer after deny-read", 0x30 | 1, 0x41, kNoError},
    };
    for (const auto& c : cases) {
        FileHandle a, b;
        ASSERT_EQ(a.OpenHost(path_, c.first, false), kNoError) << c.name;
        EXPECT_EQ(b.OpenHost(path_, c.second, false), c.expected) << c.name;
    }
    // In another process just the same, and the share goes with the process.
    ChildProcess holder("HoldFile", {path_, "66"});
    ASSERT_EQ(holder.ReadLine(), "ready");
    FileHandle f;
    EXPECT_EQ(f.OpenHost(path_, 18, false), kErrorSharingViolation);
    holder.WriteLine("quit");
    holder.Wait();
    EXPECT_EQ(f.OpenHost(path_, 18, false), kNoError);
}

TEST_F(FileHandleTest, OpenErrorsAndAccess) {
    FileHandle f;
    EXPECT_EQ(f.OpenHost(tmp_.File("NONE.DAT"), 66, false), kErrorFileNotFound);
    EXPECT_EQ(f.OpenHost(tmp_.File("NODIR/NONE.DAT"), 66, false), kErrorPathNotFound);
    // By the program's path the answers are the same; a handle left open
    // before is closed whatever the answer.
    ASSERT_EQ(f.OpenHost(path_, 64, false), kNoError);
    EXPECT_EQ(f.Open(tmp_.File("NONE.DAT"), 66), kErrorFileNotFound);
    EXPECT_FALSE(f.IsOpen());
    EXPECT_EQ(f.Open(tmp_.File("NONE.DAT"), 3), kErrorInvalidAccess);
    EXPECT_EQ(f.Open(tmp_.File("NODIR/NONE.DAT"), 66), kErrorPathNotFound);
    EXPECT_EQ(f.OpenHost(tmp_.Path(), 64, false), kErrorAccessDenied);
    EXPECT_EQ(f.OpenHostWaiting(tmp_.Path(), 64, 10, nullptr), kErrorAccessDenied);
    EXPECT_NE(f.OpenHostWaiting(tmp_.Path(), 66, 10, nullptr), kNoError);
    EXPECT_FALSE(f.IsOpen());
    EXPECT_EQ(f.OpenHost(path_, 3, false), kErrorInvalidAccess);
    EXPECT_EQ(f.OpenHost(path_, 0x50, false), kErrorInvalidAccess);

    ASSERT_EQ(f.OpenHost(path_, 64, false), kNoError);  // read only
    EXPECT_EQ(f.Write(0, "a", 1), kErrorAccessDenied);
    EXPECT_EQ(f.Truncate(0), kErrorAccessDenied);

    // A file nobody may write still opens for reading.
    chmod(path_.c_str(), 0444);
    if (geteuid() != 0) {
        EXPECT_EQ(f.OpenHost(path_, 66, false), kErrorAccessDenied);
        EXPECT_EQ(f.OpenHost(path_, 64, false), kNoError);
        EXPECT_EQ(f.Lock(0, 1), kErrorAccessDenied);
    }
}

TEST_F(FileHandleTest, CreateEmptiesAFileOnlyWhenTheSharingAllows) {
    FileHandle holder;
    ASSERT_EQ(holder.OpenHost(path_, 0x20, false), kNoError);  // reads, denies writing
    FileHandle f;
    EXPECT_EQ(f.OpenHost(path_, 66, true), kErrorSharingViolation);
    EXPECT_EQ(std::filesystem::file_size(path_), 100u);
    holder.Close();
    ASSERT_EQ(f.OpenHost(path_, 66, true), kNoError);
    std::int64_t size = -1;
    EXPECT_EQ(f.Size(&size), kNoError);
    EXPECT_EQ(size, 0);
    EXPECT_EQ(f.Write(10, "end", 3), kNoError);
    EXPECT_EQ(f.Size(&size), kNoError);
    EXPECT_EQ(size, 13);
}

// A waiting handle gets the range the moment its holder lets go, even when
// the holder asks for it again at once; the tick keeps running while it waits.
TEST_F(FileHandleTest, AWaitingHandleGetsTheRangeBeforeItsHolderTakesItAgain) {
    const std::string path = tmp_.File("shared.dat");
    WriteFileBytes(path, std::string(64, 'x'));
    FileHandle holder, waiter;
    ASSERT_EQ(holder.OpenHost(path, kOpenReadWrite | kShareDenyNone, false), kNoError);
    ASSERT_EQ(waiter.OpenHost(path, kOpenReadWrite | kShareDenyNone, false), kNoError);
    ASSERT_EQ(holder.Lock(0, 10), kNoError);

    std::atomic<int> ticks{0};
    std::atomic<bool> got{false};
    std::thread station([&] {
        EXPECT_EQ(waiter.LockWaiting(0, 10, 5, [&] { return ++ticks > 0; }), kNoError);
        got = true;
        std::this_thread::sleep_for(std::chrono::milliseconds(30));
        EXPECT_EQ(waiter.Unlock(0, 10), kNoError);
    });
    while (ticks < 3) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    EXPECT_FALSE(got);
    ASSERT_EQ(holder.Unlock(0, 10), kNoError);
    // Asked again at once: the waiter has it first.
    ASSERT_EQ(holder.LockWaiting(0, 10, 5, {}), kNoError);
    EXPECT_TRUE(got);
    station.join();
    // A tick that gives up ends the wait with 33.
    EXPECT_EQ(waiter.LockWaiting(0, 10, 1, [] { return false; }), kErrorLockViolation);
}

// A handle that takes the range again and again right after letting go (a
// station inserting in a loop) lets the one waiting for it in after a short
// turn, not only when it stops.
TEST_F(FileHandleTest, AHolderTakingTheRangeInALoopLetsTheWaitingOneIn) {
    const std::string path = tmp_.File("shared.dat");
    WriteFileBytes(path, std::string(64, 'x'));
    FileHandle holder, waiter;
    ASSERT_EQ(holder.OpenHost(path, kOpenReadWrite | kShareDenyNone, false), kNoError);
    ASSERT_EQ(waiter.OpenHost(path, kOpenReadWrite | kShareDenyNone, false), kNoError);
    ASSERT_EQ(holder.LockWaiting(0, 10, 5, {}), kNoError);

    std::atomic<bool> waiting{false};
    std::atomic<bool> got{false};
    std::thread station([&] {
        EXPECT_EQ(waiter.LockWaiting(0, 10, 5,
                                     [&] {
                                         waiting = true;
                                         return true;
                                     }),
                  kNoError);
        got = true;
        EXPECT_EQ(waiter.Unlock(0, 10), kNoError);
    });
    while (!waiting) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    const auto start = std::chrono::steady_clock::now();
    const auto limit = start + std::chrono::seconds(5);
    while (!got && std::chrono::steady_clock::now() < limit) {
        ASSERT_EQ(holder.Unlock(0, 10), kNoError);
        ASSERT_EQ(holder.LockWaiting(0, 10, 5, {}), kNoError);
    }
    EXPECT_TRUE(got) << "the waiting handle never had the range while the holder looped";
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(1));
    EXPECT_EQ(holder.Unlock(0, 10), kNoError);
    station.join();
}

// A read over bytes another station locks waits in the kernel's queue and
// reads the moment the lock goes; a handle's own lock over the bytes is
// never changed by it.
TEST_F(FileHandleTest, AWaitingReadGoesOnTheMomentTheOtherStationsLockGoes) {
    ChildProcess holder("HoldFile", {path_, "66", "10", "20"});
    ASSERT_EQ(holder.ReadLine(), "ready");
    FileHandle file;
    ASSERT_EQ(file.OpenHost(path_, 66, false), kNoError);
    std::atomic<int> ticks{0};
    std::atomic<int> result{-1};
    char bytes[30] = {};
    std::size_t done = 0;
    std::thread reader([&] {
        result = file.ReadWaiting(0, bytes, sizeof bytes, &done, 5, [&] { return ++ticks > 0; });
    });
    while (ticks < 3) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    EXPECT_EQ(result, -1);
    holder.WriteLine("unlock");
    EXPECT_EQ(holder.ReadLine(), "unlocked");
    reader.join();
    EXPECT_EQ(result, kNoError);
    EXPECT_EQ(done, sizeof bytes);
    EXPECT_EQ(std::string(bytes, sizeof bytes), std::string(30, 'x'));
    EXPECT_EQ(file.Lock(15, 2), kNoError) << "nothing of the wait is left on the range";
    EXPECT_EQ(file.Unlock(15, 2), kNoError);
    holder.WriteLine("end");
    EXPECT_EQ(holder.Wait(), 0);

    // Held by this handle and another: answered at once, our lock kept.
    ChildProcess second("HoldFile", {path_, "66", "40", "10"});
    ASSERT_EQ(second.ReadLine(), "ready");
    ASSERT_EQ(file.Lock(30, 5), kNoError);
    EXPECT_EQ(file.ReadWaiting(30, bytes, 20, &done, 5, {}), kErrorSharingViolation);
    FileHandle other;
    ASSERT_EQ(other.OpenHost(path_, 66, false), kNoError);
    EXPECT_EQ(other.Lock(30, 1), kErrorLockViolation);
    // A tick that gives up ends the wait with 32.
    EXPECT_EQ(other.ReadWaiting(40, bytes, 5, &done, 1, [] { return false; }),
              kErrorSharingViolation);
    second.WriteLine("end");
    EXPECT_EQ(second.Wait(), 0);
}

// An open kept out by another station's open waits until that one closes,
// whichever share mode stands in the way; it never fails with 32 meanwhile.
TEST_F(FileHandleTest, AWaitingOpenPassesTheMomentTheConflictingOpenCloses) {
    struct Case {
        const char* name;
        int held;
        int wanted;
    };
    const Case cases[] = {
        {"exclusive held, deny-none wanted", 18, 66},
        {"deny-none held, exclusive wanted", 66, 18},
        {"exclusive held, exclusive wanted", 18, 18},
        {"deny-write held, read-write wanted", 0x22, 66},
    };
    for (const Case& c : cases) {
        ChildProcess holder("HoldFile", {path_, std::to_string(c.held)});
        ASSERT_EQ(holder.ReadLine(), "ready") << c.name;
        FileHandle plain;
        ASSERT_EQ(plain.OpenHost(path_, c.wanted, false), kErrorSharingViolation) << c.name;
        std::atomic<int> ticks{0};
        std::atomic<int> result{-1};
        std::thread station([&] {
            FileHandle waiting;
            result = waiting.OpenHostWaiting(path_, c.wanted, 5, [&] { return ++ticks > 0; });
        });
        while (ticks < 3) std::this_thread::sleep_for(std::chrono::milliseconds(1));
        EXPECT_EQ(result, -1) << c.name;
        holder.WriteLine("end");
        EXPECT_EQ(holder.Wait(), 0);
        station.join();
        EXPECT_EQ(result, kNoError) << c.name;
    }
    // A tick that gives up ends the wait with 32; a missing file is reported at once.
    FileHandle holder, waiting;
    ASSERT_EQ(holder.OpenHost(path_, 18, false), kNoError);
    EXPECT_EQ(waiting.OpenHostWaiting(path_, 66, 1, [] { return false; }), kErrorSharingViolation);
    EXPECT_EQ(waiting.OpenHostWaiting(tmp_.File("NONE.DAT"), 66, 1, {}), kErrorFileNotFound);
    // Once it passes, the waiting open keeps others out as a plain one does.
    holder.Close();
    ASSERT_EQ(waiting.OpenHostWaiting(path_, 18, 1, {}), kNoError);
    FileHandle other;
    EXPECT_EQ(other.OpenHost(path_, 66, false), kErrorSharingViolation);
    waiting.Close();
    EXPECT_EQ(other.OpenHost(path_, 66, false), kNoError);
    EXPECT_EQ(waiting.OpenHostWaiting(path_, 66, 1, {}), kNoError);
    EXPECT_EQ(holder.OpenHost(path_, 18, false), kErrorSharingViolation);
}

TEST_F(FileHandleTest, FileVariableReadsAndWritesWholeRecords) {
    FileVar file;
    AssignFile(file, path_);
    std::int64_t n = -1;
    EXPECT_EQ(RecordCount(file, &n), kErrorFileNotOpen);
    ASSERT_EQ(ResetFile(file, 30), kNoError);
    EXPECT_EQ(file.mode, FileVarMode::kInOut);
    EXPECT_EQ(RecordCount(file, &n), kNoError);
    EXPECT_EQ(n, 3);  // 100 bytes: three whole records

    char rec[60];
    ASSERT_EQ(SeekFile(file, 2), kNoError);
    EXPECT_EQ(BlockRead(file, rec, 1), kNoError);
    bool eof = true;
    EXPECT_EQ(EofFile(file, &eof), kNoError);
    EXPECT_FALSE(eof);                                   // 10 bytes are left
    EXPECT_EQ(BlockRead(file, rec, 1), kErrorDiskRead);  // no whole record
    ASSERT_EQ(SeekFile(file, 2), kNoError);
    std::uint32_t done = 9;
    EXPECT_EQ(BlockRead(file, rec, 2, &done), kNoError);
    EXPECT_EQ(done, 1u);

    ASSERT_EQ(SeekFile(file, 4), kNoError);
    EXPECT_EQ(BlockWrite(file, std::string(30, 'y').data(), 1), kNoError);
    std::int64_t pos = 0;
    EXPECT_EQ(FilePosOf(file, &pos), kNoError);
    EXPECT_EQ(pos, 5);
    EXPECT_EQ(RecordCount(file, &n), kNoError);
    EXPECT_EQ(n, 5);
    EXPECT_EQ(CloseFile(file), kNoError);
    EXPECT_EQ(CloseFile(file), kErrorFileNotOpen);
    EXPECT_EQ(BlockRead(file, rec, 1), kErrorFileNotOpen);

    AssignFile(file, tmp_.File("NEW.DAT"));
    ASSERT_EQ(RewriteFile(file, 30), kNoError);
    EXPECT_EQ(RecordCount(file, &n), kNoError);
    EXPECT_EQ(n, 0);
}

// SizeHolding starts from the size Size() last found and follows the
// handle's own writes and cuts; another handle's growth shows only at the
// next Size(), and a handle opened again asks afresh.
TEST_F(FileHandleTest, SizeHoldingFollowsTheHandlesOwnWritesFromItsLastSize) {
    FileHandle file, other;
    ASSERT_EQ(file.OpenHost(path_, 66, false), kNoError);
    ASSERT_EQ(other.OpenHost(path_, 66, false), kNoError);
    auto holding = [&] {
        std::int64_t size = -1;
        EXPECT_EQ(file.SizeHolding(&size), kNoError);
        return size;
    };
    EXPECT_EQ(holding(), 100);
    ASSERT_EQ(file.Write(100, "abc", 3), kNoError);
    ASSERT_EQ(file.Write(10, "abc", 3), kNoError);
    EXPECT_EQ(holding(), 103);
    ASSERT_EQ(other.Write(103, "de", 2), kNoError);
    EXPECT_EQ(holding(), 103);
    std::int64_t size = -1;
    ASSERT_EQ(file.Size(&size), kNoError);
    EXPECT_EQ(size, 105);
    ASSERT_EQ(file.Truncate(50), kNoError);
    EXPECT_EQ(holding(), 50);
    ASSERT_EQ(other.Write(200, "x", 1), kNoError);
    ASSERT_EQ(file.OpenHost(path_, 66, false), kNoError);
    EXPECT_EQ(holding(), 201);
    file.Close();
    EXPECT_EQ(file.SizeHolding(&size), kErrorInvalidHandle);
}

// The list of open files follows every open, move and close of a handle,
// also while other threads open and close files of their own.
TEST_F(FileHandleTest, OpenFileListFollowsOpensMovesAndCloses) {
    auto listed = [](const std::string& host) {
        std::vector<OpenFileEntry> found;
        for (const OpenFileEntry& e : OpenFileList())
            if (e.hostName == host) found.push_back(e);
        return found;
    };
    const std::string a = tmp_.File("A.DAT"), b = tmp_.File("B.DAT");
    WriteFileBytes(a, "aaaa");
    FileHandle first;
    ASSERT_EQ(first.OpenHost(a, kOpenRead | kShareDenyNone, false), kNoError);
    FileHandle second;
    ASSERT_EQ(second.OpenHost(b, kOpenReadWrite | kShareExclusive, true), kNoError);
    ASSERT_EQ(listed(a).size(), 1u);
    EXPECT_EQ(listed(a)[0].descriptor, first.Descriptor());
    EXPECT_EQ(listed(a)[0].openMode, kOpenRead | kShareDenyNone);
    ASSERT_EQ(listed(b).size(), 1u);
    EXPECT_EQ(listed(b)[0].openMode, kOpenReadWrite | kShareExclusive);

    FileHandle moved(std::move(first));
    ASSERT_EQ(listed(a).size(), 1u);
    EXPECT_EQ(listed(a)[0].descriptor, moved.Descriptor());
    // Reopening the same handle on another file replaces its line.
    ASSERT_EQ(second.OpenHost(a, kOpenRead | kShareDenyNone, false), kNoError);
    EXPECT_TRUE(listed(b).empty());
    EXPECT_EQ(listed(a).size(), 2u);
    EXPECT_EQ(moved.Close(), kNoError);
    EXPECT_EQ(listed(a).size(), 1u);
    { FileHandle gone = std::move(second); }
    EXPECT_TRUE(listed(a).empty());

    // Threads opening and closing at once leave no line behind and never see
    // a descriptor listed twice.
    std::atomic<bool> twice{false};
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t)
        threads.emplace_back([&, t] {
            const std::string name = tmp_.File("T" + std::to_string(t) + ".DAT");
            for (int i = 0; i < 200; ++i) {
                FileHandle h;
                if (h.OpenHost(name, kOpenReadWrite | kShareDenyNone, true) != kNoError) continue;
                std::vector<int> fds;
                for (const OpenFileEntry& e : OpenFileList()) fds.push_back(e.descriptor);
                std::sort(fds.begin(), fds.end());
                if (std::adjacent_find(fds.begin(), fds.end()) != fds.end()) twice = true;
            }
        });
    for (std::thread& th : threads) th.join();
    EXPECT_FALSE(twice);
    for (int t = 0; t < 4; ++t)
        EXPECT_TRUE(listed(tmp_.File("T" + std::to_string(t) + ".DAT")).empty());
}

}  // namespace
}  // namespace kavlen
