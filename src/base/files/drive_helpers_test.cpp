/*
 * Tests the drive functions on a drive map made of temporary folders, so the expected letters and
 * labels do not depend on the machine's own disks. The fixture creates the folders, sets the
 * environment variable and reloads the map before each test, then clears the variable and reloads
 * again. A test that changes the variable itself must also reload before asking.
 */
#include "base/files/drive_helpers.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>

#include "base/text/code_page_literal.h"
#include "platform/drives.h"
#include "platform/host_path.h"
#include "testing/temp_dir.h"

namespace kavlen {
namespace {

namespace fs = std::filesystem;

// Drives C (System) and F (Data) mapped to folders; E mapped to a missing one.
class DriveTest : public ::testing::Test {
protected:
    void SetUp() override {
        fs::create_directory(tmp_.File("System"));
        fs::create_directory(tmp_.File("firmdata"));
        setenv(
            "KAVLEN_DRIVES",
            ("C=" + tmp_.File("System") + ";F=" + tmp_.File("firmdata") + ";E=" + tmp_.File("gone"))
                .c_str(),
            1);
        ReloadDriveMap();
    }
    void TearDown() override {
        unsetenv("KAVLEN_DRIVES");
        ReloadDriveMap();
    }
    testing::TempDir tmp_;
};

TEST_F(DriveTest, DrivesComeFromTheDriveMap) {
    // C is bit 2 and F is bit 5; E has an entry in the map but no folder, so its bit is missing.
    EXPECT_EQ(GetLogicalDrives(), (1u << 2) | (1u << 5));
    EXPECT_TRUE(DriveExists('c'));
    EXPECT_FALSE(DriveExists('E'));
    EXPECT_EQ(LastDriveNumber(), 6);
    EXPECT_EQ(DriveTypeOf(4), kDriveNoRootDir);
    // 25 is Z, so 26 is the first number out of range.
    EXPECT_EQ(DriveTypeOf(26), kDriveNoRootDir);
    EXPECT_NE(DriveTypeOf(2), kDriveNoRootDir);
    EXPECT_EQ(VolumeLabel('F'), "FIRMDATA");
    EXPECT_EQ(VolumeLabel('E'), "není vloženo medium"_win);
    std::string label = "x";
    EXPECT_TRUE(GetDriveLabel('C', label));
    EXPECT_EQ(label, "SYSTEM");
    EXPECT_FALSE(GetDriveLabel('Q', label));
    EXPECT_EQ(FirstDriveLetter(0b100100), "C");
    std::vector<std::string> disks{"first"};
    NetworkDiskNames(disks);
    EXPECT_EQ(disks, (std::vector<std::string>{"first", "F:\\"}));

    char cwd[4096];
    // The working directory belongs to the whole process, so it is saved here and put back after
    // the check.
    ASSERT_NE(getcwd(cwd, sizeof cwd), nullptr);
    ASSERT_EQ(chdir(tmp_.File("firmdata").c_str()), 0);
    EXPECT_EQ(CurrentDriveLetter(), 'F');
    ASSERT_EQ(chdir(cwd), 0);
}

TEST_F(DriveTest, DriveListText) {
    DriveList zero = DriveListText(0, 'C');
    EXPECT_EQ(zero.text, "A");
    // Mode 0 returns a fixed mask of 255, whichever drives exist.
    EXPECT_EQ(zero.mask, 255u);
    EXPECT_EQ(zero.count, 1);

    DriveList all = DriveListText(2, 'C');
    EXPECT_EQ(
        all.text,
        "A: [neexistuje];B: [neexistuje];C: [SYSTEM];D: [neexistuje];E: [neexistuje];F: [FIRMDATA]"_win);
    // All six letters up to F are counted, but only C and F set mask bits.
    EXPECT_EQ(all.mask, 0b100100u);
    EXPECT_EQ(all.count, 6);

    // Mode 1 starts at the current drive (no drive here is removable).
    DriveList fromC = DriveListText(1, 'c');
    EXPECT_EQ(fromC.text, "A: [neexistuje];B: [neexistuje];C: [SYSTEM]"_win);
    // D to F are skipped yet still shift the mask, so C lands on bit 2.
    EXPECT_EQ(fromC.mask, 0b100u);
    EXPECT_EQ(fromC.count, 3);
    // Z lies above F, the highest drive, so the walk never meets it and the "A" fallback applies.
    DriveList none = DriveListText(1, 'Z');
    EXPECT_EQ(none.text, "A");
    EXPECT_EQ(none.count, 1);

    setenv("KAVLEN_DRIVES", ("C=" + tmp_.File("System") + ";B=" + tmp_.File("firmdata")).c_str(),
           1);
    ReloadDriveMap();
    EXPECT_EQ(DriveListText(0, 'C').text, "A;B");
    EXPECT_EQ(DriveListText(0, 'C').count, 2);
}

}  // namespace
}  // namespace kavlen
