#include "platform/host_path.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <optional>

#include "testing/temp_dir.h"

namespace kavlen {
namespace {

using testing::TempDir;
using testing::WriteFileBytes;

class HostPathTest : public ::testing::Test {
protected:
    void SetUp() override {
        c_ = tmp_.Path() + "/c";
        f_ = tmp_.Path() + "/f";
        std::filesystem::create_directories(c_ + "/Work12");
        std::filesystem::create_directories(f_ + "/DATA");
        WriteFileBytes(c_ + "/Work12/SoWrk.$$$", "x");
        setenv("KAVLEN_DRIVES", ("C=" + c_ + ";f=" + f_ + "/").c_str(), 1);
        ReloadDriveMap();
        char cwd[4096];
        ASSERT_NE(getcwd(cwd, sizeof cwd), nullptr);
        oldCwd_ = cwd;
    }
    void TearDown() override {
        ASSERT_EQ(chdir(oldCwd_.c_str()), 0);
        unsetenv("KAVLEN_DRIVES");
        ReloadDriveMap();
    }
    TempDir tmp_;
    std::string c_, f_, oldCwd_;
};

TEST_F(HostPathTest, MapsDrivesAndFindsExistingNamesWhateverTheirCase) {
    struct Case {
        const char* program;
        std::string host;
    } cases[] = {
        {"C:\\WORK12\\SOWRK.$$$", c_ + "/Work12/SoWrk.$$$"},
        {"c:\\work12\\sowrk.$$$", c_ + "/Work12/SoWrk.$$$"},
        {"C:\\WORK12\\NEW.DAT", c_ + "/Work12/NEW.DAT"},           // new file: spelled as given
        {"C:\\Work12\\sowrk.$$$", c_ + "/Work12/SoWrk.$$$"},       // folder exact, file not
        {"C:\\Work12\\.\\\\SoWrk.$$$", c_ + "/Work12/SoWrk.$$$"},  // empty and "." parts dropped
        {"C:\\Work12\\..\\work12\\sowrk.$$$", c_ + "/Work12/../Work12/SoWrk.$$$"},
        {"C:\\Work12\\..", c_ + "/Work12/.."},
        {"C:\\NOPE\\Sub\\X.DAT", c_ + "/NOPE/Sub/X.DAT"},  // missing folders too
        {"F:\\data\\", f_ + "/DATA/"},
        {"F:", f_},
        {"C:\\", c_ + "/"},
        {"Q:\\X", "/nonexistent-drive-Q/X"},
        {"/etc/hostname", "/etc/hostname"},
    };
    for (const auto& c : cases) EXPECT_EQ(HostPath(c.program), c.host) << c.program;
}

// FoundHostPath answers where HostPath found the entry, and nothing where
// HostPath gives only the program's spelling; ExactHostPath only for the
// exact spelling; LookUpHostPath tells an entry missing only where its
// folder was read.
TEST_F(HostPathTest, FoundAndExactPathsOnlyForEntriesThatExist) {
    WriteFileBytes(f_ + "/DATA/plain", "");  // a file where a folder is named
    std::filesystem::create_directories(c_ + "/Work12/Sub");
    WriteFileBytes(c_ + "/Work12/Sub/Deep.Dat", "");
    // Beside a folder, a file of the same name in another case: the name as
    // spelled wins, as the walk from the root finds it.
    WriteFileBytes(c_ + "/Work12/sub", "");
    struct Case {
        const char* program;
        std::optional<std::string> found, exact;
        bool missing = false;
    } cases[] = {
        {"C:\\Work12\\SoWrk.$$$", c_ + "/Work12/SoWrk.$$$", c_ + "/Work12/SoWrk.$$$"},
        {"c:\\work12\\sowrk.$$$", c_ + "/Work12/SoWrk.$$$", std::nullopt},  // by the walk
        {"C:\\Work12\\SOWRK.$$$", c_ + "/Work12/SoWrk.$$$", std::nullopt},  // in its folder
        {"C:\\Work12\\NEW.DAT", std::nullopt, std::nullopt, true},
        {"C:\\NOPE\\Sub\\X.DAT", std::nullopt, std::nullopt},
        {"C:\\Work12\\Nope\\Deeper\\X.DAT", std::nullopt, std::nullopt},
        {"c:\\WORK12\\SUB\\DEEP.DAT", c_ + "/Work12/Sub/Deep.Dat", std::nullopt},
        {"C:\\Work12\\Sub\\deep.dat", c_ + "/Work12/Sub/Deep.Dat", std::nullopt},
        {"C:\\Work12\\Sub\\NEW.DAT", std::nullopt, std::nullopt, true},
        {"C:\\Work12\\sub\\Deep.Dat", std::nullopt, std::nullopt},
        {"F:\\data\\PLAIN\\X", std::nullopt, std::nullopt},
        {"F:\\data\\", f_ + "/DATA/", std::nullopt},
        {"C:\\Work12\\..", c_ + "/Work12/..", std::nullopt},
        {"Q:\\X", std::nullopt, std::nullopt},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(FoundHostPath(c.program), c.found) << c.program;
        EXPECT_EQ(ExactHostPath(c.program), c.exact) << c.program;
        const HostLook look = LookUpHostPath(c.program);
        EXPECT_EQ(look.path, HostPath(c.program)) << c.program;
        EXPECT_EQ(look.missing, c.missing) << c.program;
    }
    EXPECT_EQ(HostPath("F:\\data\\PLAIN\\X"), f_ + "/DATA/plain/X");
    EXPECT_EQ(HostPath("C:\\Work12\\sub\\Deep.Dat"), c_ + "/Work12/sub/Deep.Dat");
    EXPECT_EQ(HostPath("C:\\Work12\\Nope\\Deeper\\X.DAT"), c_ + "/Work12/Nope/Deeper/X.DAT");
    EXPECT_EQ(HostPath("Q:\\A\\B"), "/nonexistent-drive-Q/A/B");
}

TEST_F(HostPathTest, RelativeAndRootedPathsFollowTheCurrentDirectory) {
    ASSERT_EQ(chdir((f_ + "/DATA").c_str()), 0);
    WriteFileBytes(f_ + "/DATA/Kvc01.Dat", "");
    EXPECT_EQ(HostPath("KVC01.DAT"), "Kvc01.Dat");
    EXPECT_EQ(HostPath("NEW\\X.DAT"), "NEW/X.DAT");
    // A backslash root is the root of the drive that holds the current directory.
    EXPECT_EQ(HostPath("\\MODO"), f_ + "/MODO");
    ASSERT_EQ(chdir("/"), 0);
    EXPECT_EQ(HostPath("\\MODO"), c_ + "/MODO");
}

TEST_F(HostPathTest, ProgramPathOfAndDrives) {
    EXPECT_EQ(ProgramPathOf(c_ + "/Work12/a.txt"), "C:\\Work12\\a.txt");
    EXPECT_EQ(ProgramPathOf(f_), "F:\\");
    EXPECT_EQ(ProgramPathOf("/usr/share"), "/usr/share");
    EXPECT_EQ(MappedDrives(), (std::vector<char>{'C', 'F'}));
    EXPECT_EQ(DriveOfHostPath(f_ + "/DATA"), 'F');
    EXPECT_EQ(DriveOfHostPath(tmp_.Path() + "/ff"), 0);
}

TEST(HostPathDefault, DriveCDefaultsUnderXdgDataHome) {
    unsetenv("KAVLEN_DRIVES");
    setenv("XDG_DATA_HOME", "/srv/xdg", 1);
    ReloadDriveMap();
    EXPECT_EQ(DriveFolder('C').value_or(""), "/srv/xdg/kavlen/c");
    EXPECT_FALSE(DriveFolder('D').has_value());
    unsetenv("XDG_DATA_HOME");
    ReloadDriveMap();
}

}  // namespace
}  // namespace kavlen
