#include "platform/file_system.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "platform/windows_error.h"
#include "testing/temp_dir.h"

namespace kavlen {
namespace {

namespace fs = std::filesystem;
using testing::ReadFileBytes;
using testing::TempDir;
using testing::WriteFileBytes;

// A station of another user plants links under the temporary names, the old
// predictable one (pid) and the one the next random draw gives.
TEST(ReplaceFileContents, PlantedLinkAtTheTemporaryNameIsNeitherFollowedNorOverwritten) {
    TempDir tmp;
    const std::string target = tmp.File("KAVLEN.INI");
    const std::string victim = tmp.File("victim");
    WriteFileBytes(target, "[Global]\r\nold=1\r\n");
    WriteFileBytes(victim, "precious");
    chmod(victim.c_str(), 0600);
    chmod(target.c_str(), 0640);
    const std::string byPid = target + ".kavlen-new-" + std::to_string(getpid());
    const std::string planted = target + ".kavlen-new-planted";
    fs::create_symlink(victim, byPid);
    fs::create_symlink(victim, planted);

    static int draws = 0;
    draws = 0;
    ReplaceTempSuffixForTest = [] { return std::string(draws++ == 0 ? "planted" : "second"); };
    const int rc = ReplaceFileContents(target, "[Global]\r\nnew=2\r\n");
    ReplaceTempSuffixForTest = nullptr;

    ASSERT_EQ(rc, kNoError);
    EXPECT_EQ(draws, 2);  // the planted name was refused, another one taken
    EXPECT_EQ(ReadFileBytes(target), "[Global]\r\nnew=2\r\n");
    EXPECT_EQ(ReadFileBytes(victim), "precious");
    struct stat st;
    ASSERT_EQ(stat(victim.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0600u);  // not re-moded
    ASSERT_EQ(stat(target.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0640u);  // the target keeps its own
    EXPECT_TRUE(fs::is_symlink(byPid));
    EXPECT_TRUE(fs::is_symlink(planted));
    EXPECT_FALSE(fs::exists(target + ".kavlen-new-second"));
}

// The copy's passing name cannot be foreseen either: links planted at the
// old pid name and at the next draw neither stop the copy nor are followed.
TEST(CopyFile, PlantedLinksAtTheTemporaryNameNeitherStopNorCatchTheCopy) {
    TempDir tmp;
    const std::string source = tmp.File("SRC.DAT");
    const std::string target = tmp.File("DST.DAT");
    const std::string victim = tmp.File("victim");
    WriteFileBytes(source, "source");
    WriteFileBytes(victim, "precious");
    fs::create_symlink(victim, target + ".kavlen-copy-" + std::to_string(getpid()));
    fs::create_symlink(victim, target + ".kavlen-new-planted");

    static int draws = 0;
    draws = 0;
    ReplaceTempSuffixForTest = [] { return std::string(draws++ == 0 ? "planted" : "second"); };
    const int rc = CopyFile(source, target, false);
    ReplaceTempSuffixForTest = nullptr;

    ASSERT_EQ(rc, kNoError);
    EXPECT_EQ(draws, 2);
    EXPECT_EQ(ReadFileBytes(target), "source");
    EXPECT_EQ(ReadFileBytes(victim), "precious");
    EXPECT_FALSE(fs::exists(target + ".kavlen-new-second"));
}

TEST(ReplaceFileContents, ALinkAtTheTargetIsReplacedNotFollowedAndNothingIsLeftBeside) {
    TempDir tmp;
    const std::string target = tmp.File("A.INI");
    const std::string victim = tmp.File("victim");
    WriteFileBytes(victim, "precious");
    fs::create_symlink(victim, target);
    ASSERT_EQ(ReplaceFileContents(target, "x=1\r\n"), kNoError);
    EXPECT_FALSE(fs::is_symlink(target));
    EXPECT_EQ(ReadFileBytes(target), "x=1\r\n");
    EXPECT_EQ(ReadFileBytes(victim), "precious");
    // Nothing is left beside it.
    int entries = 0;
    for (const auto& e : fs::directory_iterator(tmp.Path()))
        entries += e.path().filename() != "" ? 1 : 0;
    EXPECT_EQ(entries, 2);
}

}  // namespace
}  // namespace kavlen
