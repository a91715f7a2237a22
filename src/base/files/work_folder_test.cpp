#include "base/files/work_folder.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <regex>

#include "platform/host_path.h"
#include "testing/child_process.h"
#include "testing/temp_dir.h"

namespace kavlen {
namespace {

namespace fs = std::filesystem;
using testing::ChildProcess;
using testing::TempDir;
using testing::WriteFileBytes;

// Another run of the program: makes its work folder, puts a file in, says the
// folder's name; on "wipe" wipes it, on anything else just ends (as a run that
// crashed would leave it).
KAVLEN_TEST_CHILD(ProgramRun) {
    if (int rc = MakeWorkFolder()) {
        testing::TellParent("error " + std::to_string(rc));
        return 1;
    }
    WriteFileBytes(HostPath(WorkFolder + "\\SOWRK.$$$"), "sort");
    testing::TellParent(WorkFolder);
    if (testing::WaitForParent() == "clean") {
        CleanWorkDirs();
        testing::TellParent("cleaned");
        testing::WaitForParent();
    }
    return 0;
}

// Drive C of every run of a test (children inherit the environment).
class WorkFolderTest : public ::testing::Test {
protected:
    void SetUp() override {
        c_ = tmp_.Path() + "/c";
        fs::create_directory(c_);
        fs::permissions(c_, fs::perms::owner_all);
        setenv("KAVLEN_DRIVES", ("C=" + c_).c_str(), 1);
        ReloadDriveMap();
    }
    void TearDown() override {
        WipeWorkFolder();
        WorkFolder = "C:\\WORK";
        unsetenv("KAVLEN_DRIVES");
        ReloadDriveMap();
    }
    std::string Host(const std::string& programPath) { return HostPath(programPath); }

    TempDir tmp_;
    std::string c_;
};

TEST_F(WorkFolderTest, MadePrivateUnderAFreeNumberAndWipedAtTheEnd) {
    ASSERT_EQ(MakeWorkFolder(), 0);
    EXPECT_TRUE(std::regex_match(WorkFolder, std::regex(R"(C:\\WORK(0|[1-9][0-9]{0,3}))")))
        << WorkFolder;
    std::string host = Host(WorkFolder);
    EXPECT_EQ(host, c_ + "/" + WorkFolder.substr(3));
    struct stat st;
    ASSERT_EQ(stat(host.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0700u);

    WriteFileBytes(host + "/WORK.$$$", "x");
    WipeWorkFolder();
    EXPECT_FALSE(fs::exists(host));
}

TEST_F(WorkFolderTest, WipeWorkFolderLeavesTheFixedWorkFolderAlone) {
    fs::create_directory(c_ + "/WORK");
    WriteFileBytes(c_ + "/WORK/KEYS.DAT", "keyed");
    WipeWorkFolder();  // no run folder made yet: WorkFolder is "C:\WORK"
    EXPECT_TRUE(fs::exists(c_ + "/WORK/KEYS.DAT"));
}

TEST_F(WorkFolderTest, StartUpWipesOnlyTheFoldersOfRunsThatAreGone) {
    // A run that ended without wiping.
    std::string stale;
    {
        ChildProcess run("ProgramRun");
        stale = run.ReadLine();
        ASSERT_EQ(stale.rfind("C:\\WORK", 0), 0u) << stale;
        run.WriteLine("end");
        EXPECT_EQ(run.Wait(), 0);
    }
    ASSERT_TRUE(fs::exists(Host(stale) + "/SOWRK.$$$"));
    // A run that lives on.
    ChildProcess live("ProgramRun");
    std::string liveFolder = live.ReadLine();
    ASSERT_EQ(liveFolder.rfind("C:\\WORK", 0), 0u) << liveFolder;
    // Folders that no run of the program made.
    for (const char* name : {"WORK", "WORK77", "WORKS", "WORK12A", "Work5x"}) {
        fs::create_directory(c_ + "/" + name);
        WriteFileBytes(c_ + "/" + name + "/KEEP.TXT", "mine");
    }

    ASSERT_EQ(MakeWorkFolder(), 0);
    CleanWorkDirs();
    EXPECT_FALSE(fs::exists(Host(stale)));
    EXPECT_TRUE(fs::exists(Host(liveFolder) + "/SOWRK.$$$"));
    EXPECT_TRUE(fs::exists(Host(WorkFolder)));
    for (const char* name : {"WORK", "WORK77", "WORKS", "WORK12A", "Work5x"})
        EXPECT_TRUE(fs::exists(c_ + "/" + name + "/KEEP.TXT")) << name;

    // The other run, cleaning in its turn, leaves this run's folder alone.
    live.WriteLine("clean");
    EXPECT_EQ(live.ReadLine(), "cleaned");
    EXPECT_TRUE(fs::exists(Host(WorkFolder)));
    live.WriteLine("end");
    live.Wait();
    CleanWorkDirs();
    EXPECT_FALSE(fs::exists(Host(liveFolder)));
}

TEST_F(WorkFolderTest, TheWipeNeverFollowsASymbolicLink) {
    std::string outside = tmp_.Path() + "/outside";
    fs::create_directory(outside);
    WriteFileBytes(outside + "/PRECIOUS.DAT", "data");
    std::string stale;
    {
        ChildProcess run("ProgramRun");
        stale = run.ReadLine();
        run.WriteLine("end");
        run.Wait();
    }
    fs::create_directory_symlink(outside, Host(stale) + "/LINK");
    fs::create_symlink(outside + "/PRECIOUS.DAT", Host(stale) + "/FILE.LNK");
    // A link named like a work folder, to a folder that looks like one.
    fs::create_directory(outside + "/fake");
    WriteFileBytes(outside + "/fake/SOWRK.$$$", "sort");
    WriteFileBytes(outside + "/fake/.kavlen-run", "");
    fs::create_directory_symlink(outside + "/fake", c_ + "/WORK9999");

    ASSERT_EQ(MakeWorkFolder(), 0);
    CleanWorkDirs();
    EXPECT_FALSE(fs::exists(Host(stale)));
    EXPECT_EQ(testing::ReadFileBytes(outside + "/PRECIOUS.DAT"), "data");
    EXPECT_TRUE(fs::exists(outside + "/fake/SOWRK.$$$"));
    EXPECT_TRUE(fs::is_symlink(c_ + "/WORK9999"));

    // WipeFolder itself removes links as links.
    fs::create_directory(c_ + "/TMP");
    fs::create_symlink(outside + "/PRECIOUS.DAT", c_ + "/TMP/L");
    WipeFolder("C:\\TMP\\");
    EXPECT_FALSE(fs::exists(c_ + "/TMP"));
    EXPECT_TRUE(fs::exists(outside + "/PRECIOUS.DAT"));
    // A folder named by a link is not wiped through it.
    fs::create_directory_symlink(outside, c_ + "/LINKED");
    WipeFolder("C:\\LINKED");
    EXPECT_TRUE(fs::exists(outside + "/PRECIOUS.DAT"));
    EXPECT_TRUE(fs::is_symlink(c_ + "/LINKED"));
}

TEST_F(WorkFolderTest, DriveCMustBeTheUsersOwn) {
    fs::permissions(c_, fs::perms::others_write, fs::perm_options::add);
    EXPECT_EQ(MakeWorkFolder(), 5);
    EXPECT_EQ(WorkFolder, "C:\\WORK");
    // A missing drive folder is made private.
    setenv("KAVLEN_DRIVES", ("C=" + tmp_.Path() + "/new/c").c_str(), 1);
    ReloadDriveMap();
    ASSERT_EQ(MakeWorkFolder(), 0);
    struct stat st;
    ASSERT_EQ(stat((tmp_.Path() + "/new/c").c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0700u);
}

}  // namespace
}  // namespace kavlen
