/*
 * Tests locking and sharing against a real second process, the Station child, which opens the file
 * and may lock a range. Parent and child take turns over text lines: the parent waits for "ready"
 * before it tries anything, so the conflict is in place by then. The fixture records every call of
 * the lock-wait hook in hints_, and the tests check its texts and kinds as well as the results.
 */
#include "base/files/shared_access.h"

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <utility>
#include <vector>

#include "platform/windows_error.h"
#include "testing/child_process.h"
#include "testing/temp_dir.h"

namespace kavlen {
namespace {

using testing::ChildProcess;
using testing::TempDir;
using testing::WriteFileBytes;

// A second station: opens args[0] with the program-wide mode, locks the range
// args[1], args[2] when given, says "ready" and keeps it until told; "unlock"
// lets the range go and says "unlocked".
KAVLEN_TEST_CHILD(Station) {
    FileVar file;
    AssignFile(file, args.at(0));
    int rc = ResetFile(file, 1);
    // Stays false when no range was asked for, so the reply below tests the argument count again
    // before it says "not locked".
    bool locked = rc == kNoError && args.size() >= 3 &&
                  LockFileRegion(file, std::stoll(args[1]), std::stoll(args[2]));
    testing::TellParent(rc != kNoError                ? "error " + std::to_string(rc)
                        : args.size() >= 3 && !locked ? "not locked"
                                                      : "ready");
    // Any line other than "unlock" ends the loop; the process then exits, and its handle and lock
    // go with it.
    while (testing::WaitForParent() == "unlock") {
        UnlockFileRegion(file, std::stoll(args[1]), std::stoll(args[2]));
        testing::TellParent("unlocked");
    }
    return 0;
}

class SharedAccessTest : public ::testing::Test {
protected:
    void SetUp() override {
        // 200 bytes, so the ranges locked by the tests lie inside the file.
        WriteFileBytes(path_, std::string(200, 'r'));
        SharedAccessCalls.lockWait = [this](const std::string& text, int kind) {
            hints_.emplace_back(text, kind);
        };
    }
    void TearDown() override {
        // The hook holds a pointer to this fixture and must be gone before the fixture is.
        SharedAccessCalls.lockWait = nullptr;
        // Undoes the shorter delay that a test may have set.
        LockRetryDelay = 100;
    }
    TempDir tmp_;
    // Must be declared after tmp_, since members are initialised in order and this one uses it.
    std::string path_ = tmp_.File("SKLAD.DAT");
    std::vector<std::pair<std::string, int>> hints_;
};

TEST_F(SharedAccessTest, LockFileRegionFailsAtOnceWithTheHintAndSucceedsOnceTheHolderCloses) {
    ChildProcess station("Station", {path_, "40", "8"});
    ASSERT_EQ(station.ReadLine(), "ready");

    FileVar file;
    AssignFile(file, path_);
    ASSERT_EQ(ResetFile(file, 20), kNoError);
    // Bytes 44 to 63 overlap the station's 40 to 47 in 44 to 47, so the lock is refused.
    EXPECT_FALSE(LockFileRegion(file, 44, 20));
    ASSERT_EQ(hints_.size(), 1u);
    EXPECT_EQ(hints_[0], std::make_pair(path_ + " [44] ", kLockWaitShow));

    station.WriteLine("quit");
    // Waits for the process to end, so its lock is gone before the next attempt.
    EXPECT_EQ(station.Wait(), 0);
    EXPECT_TRUE(LockFileRegion(file, 44, 20));
    ASSERT_EQ(hints_.size(), 2u);
    EXPECT_EQ(hints_[1], std::make_pair(std::string(), kLockWaitClear));

    // Unlocked, the range is free for another handle.
    UnlockFileRegion(file, 44, 20);
    FileVar other;
    AssignFile(other, path_);
    ASSERT_EQ(ResetFile(other, 20), kNoError);
    // FileRegionLock calls no hook, so these two checks add no hint.
    EXPECT_TRUE(FileRegionLock(other, 44, 20, false));
    EXPECT_TRUE(FileRegionLock(other, 44, 20, true));
}

TEST_F(SharedAccessTest, AClosedFileCountsAsLockedAndShowsNothing) {
    FileVar closed;
    AssignFile(closed, path_);
    EXPECT_FALSE(LockFileRegion(closed, 0, 1));
    EXPECT_FALSE(FileRegionLock(closed, 0, 1, false));
    EXPECT_TRUE(hints_.empty());
}

TEST_F(SharedAccessTest, FileInUseExactlyWhileAnotherStationHasTheFileOpen) {
    EXPECT_FALSE(FileInUse(path_));
    {
        ChildProcess station("Station", {path_});
        ASSERT_EQ(station.ReadLine(), "ready");
        EXPECT_TRUE(FileInUse(path_));
        station.WriteLine("quit");
        station.Wait();
    }
    EXPECT_FALSE(FileInUse(path_));
    // A missing file or folder fails with an error other than the sharing violation, which counts
    // as not in use.
    EXPECT_FALSE(FileInUse(tmp_.File("NONE.DAT")));
    EXPECT_FALSE(FileInUse(tmp_.File("NODIR/NONE.DAT")));

    // OpenDenyWrite restores the program-wide mode, failed or not.
    int saved = FileMode;
    FileVar file;
    // Starts at a value that is not success, so the check shows that the call set it.
    int result = -1;
    OpenDenyWrite(path_, file, result);
    EXPECT_EQ(result, kNoError);
    EXPECT_EQ(FileMode, saved);
    EXPECT_TRUE(FileInUse(path_));  // held by this process's own handle
    CloseIfOpen(file);
    // The second call finds the file closed and does nothing.
    CloseIfOpen(file);
    EXPECT_FALSE(file.IsOpen());
}

TEST_F(SharedAccessTest, AReadOverAnotherStationsLockIsRetriedUntilTheLockGoes) {
    ChildProcess station("Station", {path_, "100", "10"});
    ASSERT_EQ(station.ReadLine(), "ready");
    LockRetryDelay = 30;

    FileVar file;
    AssignFile(file, path_);
    ASSERT_EQ(ResetFile(file, 10), kNoError);
    char record[10];
    int attempts = 0;
    int result;
    auto start = std::chrono::steady_clock::now();
    // Attempts 1 and 2 meet the lock and each ends in a pause; the station unlocks after the
    // second read, so attempt 3 succeeds.
    do {
        // Record 10 of 10 bytes starts at byte 100, the start of the station's lock; seeking each
        // time makes every attempt read the same record.
        ASSERT_EQ(SeekFile(file, 10), kNoError);
        result = BlockRead(file, record, 1);
        if (++attempts == 2) {
            station.WriteLine("unlock");
            ASSERT_EQ(station.ReadLine(), "unlocked");
        }
        // Bounds the loop if the lock never goes.
        ASSERT_LT(attempts, 10);
    } while (!WaitOnShareConflict("SKLAD.DAT", result));
    auto waited = std::chrono::steady_clock::now() - start;

    EXPECT_EQ(result, kNoError);
    EXPECT_EQ(attempts, 3);
    // Two failed attempts, each followed by a pause of 30 ms.
    EXPECT_GE(waited, std::chrono::milliseconds(2 * 30));
    ASSERT_EQ(hints_.size(), 3u);
    EXPECT_EQ(hints_[0], std::make_pair(std::string("SKLAD.DAT"), kLockWaitShow));
    EXPECT_EQ(hints_[2], std::make_pair(std::string("SKLAD.DAT"), kLockWaitClear));
    station.WriteLine("quit");
    station.Wait();
}

TEST_F(SharedAccessTest, WaitOnShareConflictPassesOtherResultsAtOnce) {
    for (int code : {kNoError, kErrorAccessDenied, kErrorFileNotFound}) {
        int result = code;
        EXPECT_TRUE(WaitOnShareConflict("X", result));
        EXPECT_EQ(result, code);
    }
    // Each of the three codes calls the hook once, to clear the hint.
    EXPECT_EQ(hints_.size(), 3u);
}

}  // namespace
}  // namespace kavlen
