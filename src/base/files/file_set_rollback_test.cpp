#include "base/files/file_set_rollback.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <set>

#include "platform/file_system.h"
#include "platform/write_faults.h"
#include "testing/child_process.h"
#include "testing/temp_dir.h"

namespace kavlen {
namespace {

namespace fs = std::filesystem;
using testing::ReadFileBytes;
using testing::WriteFileBytes;

// One run over the set {a, b, c}: a and b rewritten, c (absent before)
// created, with the fault seam armed at write `nth` (0: none); "ok" once
// committed. With "hold" it stops before the commit until the parent speaks.
KAVLEN_TEST_CHILD(RunOverSet) {
    const std::string dir = args.at(0);
    FileSetRollback set(dir + "/MARK");
    SetWriteFault(std::stoll(args.at(1)), WriteFault::kKill);
    if (!set.Save({dir + "/a", dir + "/b", dir + "/c"})) return 2;
    for (const char* name : {"a", "b", "c"}) {
        // a is made anew as an indexed file is: loaded under a passing name
        // of this process and renamed over its own.
        const std::string target = dir + "/" + name;
        const std::string load =
            name == std::string("a") ? target + ".~" + std::to_string(getpid()) : target;
        FileHandle f;
        if (f.Create(load, kOpenReadWrite | kShareDenyNone) != 0) return 3;
        if (f.Write(0, "new-", 4) != 0) return 4;
        f.Close();
        if (load != target && RenameFileOver(load, target) != 0) return 6;
    }
    if (args.size() > 2) {
        testing::TellParent("running");
        testing::WaitForParent();
    }
    if (!set.Commit()) return 5;
    testing::TellParent(std::to_string(WritesCounted()));
    return 0;
}

class FileSetRollbackTest : public ::testing::Test {
protected:
    void SetUp() override {
        WriteFileBytes(File("a"), "old-a");
        WriteFileBytes(File("b"), "old-b");
    }
    std::string File(const std::string& name) const { return tmp_.File(name); }
    std::set<std::string> Entries() const {
        std::set<std::string> names;
        for (const auto& entry : fs::directory_iterator(tmp_.Path()))
            names.insert(entry.path().filename().string());
        return names;
    }
    void ExpectOld(std::int64_t n = 0) {
        EXPECT_EQ(ReadFileBytes(File("a")), "old-a") << n;
        EXPECT_EQ(ReadFileBytes(File("b")), "old-b") << n;
        EXPECT_FALSE(fs::exists(File("c"))) << n;
    }
    void ExpectNew() {
        for (const char* name : {"a", "b", "c"}) EXPECT_EQ(ReadFileBytes(File(name)), "new-");
    }
    testing::TempDir tmp_;
};

TEST_F(FileSetRollbackTest, RestorePutsBackEveryFileAndCommitKeepsTheRun) {
    {
        FileSetRollback set(File("MARK"));
        ASSERT_TRUE(set.Save({File("a"), File("b"), File("c")}));
        WriteFileBytes(File("a"), "new-");
        WriteFileBytes(File("c"), "new-");
        fs::remove(File("b"));
        ASSERT_TRUE(set.Restore());
    }
    ExpectOld();
    EXPECT_FALSE(fs::exists(File("a.~SV")));
    EXPECT_TRUE(RestoreUnfinishedFileSet(File("MARK")));
    ExpectOld();
    {
        FileSetRollback set(File("MARK"));
        ASSERT_TRUE(set.Save({File("a"), File("b"), File("c")}));
        for (const char* name : {"a", "b", "c"}) WriteFileBytes(File(name), "new-");
        ASSERT_TRUE(set.Commit());
    }
    EXPECT_TRUE(RestoreUnfinishedFileSet(File("MARK")));
    ExpectNew();
    EXPECT_FALSE(fs::exists(File("a.~SV")));
}

// A station killed at every write of the run: the next restore leaves the
// set as it was before (the last write is the one that clears the marker),
// and a second restore changes nothing; or the next run goes through. Either
// way nothing the killed run left stays beside the files (its copies, the
// copy it was writing, the file it was loading), while a file that another
// station is loading under a passing name beside them stays.
TEST_F(FileSetRollbackTest, AKillAtAnyWriteIsUndoneByTheNextRestoreOrRun) {
    std::int64_t writes = 0;
    {
        testing::ChildProcess whole("RunOverSet", {tmp_.Path(), "0"});
        writes = std::stoll(whole.ReadLine());
        ASSERT_EQ(whole.Wait(), 0);
    }
    ASSERT_GT(writes, 4);
    FileHandle loading;
    ASSERT_EQ(loading.Create(File("b.~1"), kOpenReadWrite | kShareDenyNone), 0);
    for (std::int64_t n = 1; n <= writes; ++n) {
        SetUp();
        fs::remove(File("c"));
        {
            testing::ChildProcess station("RunOverSet", {tmp_.Path(), std::to_string(n)});
            EXPECT_EQ(station.Wait(), 128 + 9) << n;
        }
        if (n % 2 == 1) {
            ASSERT_TRUE(RestoreUnfinishedFileSet(File("MARK"))) << n;
            ExpectOld(n);
            const std::string a = ReadFileBytes(File("a"));
            ASSERT_TRUE(RestoreUnfinishedFileSet(File("MARK"))) << n;
            EXPECT_EQ(ReadFileBytes(File("a")), a) << n;
            EXPECT_EQ(Entries(), (std::set<std::string>{"MARK", "a", "b", "b.~1"})) << n;
        } else {
            testing::ChildProcess next("RunOverSet", {tmp_.Path(), "0"});
            next.ReadLine();
            EXPECT_EQ(next.Wait(), 0) << n;
            ExpectNew();
            EXPECT_EQ(Entries(), (std::set<std::string>{"MARK", "a", "b", "b.~1", "c"})) << n;
        }
    }
}

// While the running station lives, another restores nothing and cannot
// start a run under the same marker.
TEST_F(FileSetRollbackTest, ALiveRunIsLeftAlone) {
    testing::ChildProcess station("RunOverSet", {tmp_.Path(), "0", "hold"});
    ASSERT_EQ(station.ReadLine(), "running");
    EXPECT_TRUE(RestoreUnfinishedFileSet(File("MARK")));
    ExpectNew();
    FileSetRollback other(File("MARK"));
    EXPECT_FALSE(other.Save({File("a")}));
    station.WriteLine("go");
    station.ReadLine();
    EXPECT_EQ(station.Wait(), 0);
    ExpectNew();
}

}  // namespace
}  // namespace kavlen
