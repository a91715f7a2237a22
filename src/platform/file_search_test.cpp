/*
 * Checks the file search and the file operations against real files in temporary folders. The
 * search tests share a fixture whose folder is built anew for each test, and its helper runs a
 * whole search so that complete listings can be compared. The drive map is process-wide and comes
 * from an environment variable, so a test that changes it reloads the map after setting and again
 * after unsetting.
 */
#include "platform/file_search.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <vector>

#include "platform/file_system.h"
#include "platform/host_path.h"
#include "platform/run_folder.h"
#include "platform/windows_error.h"
#include "testing/temp_dir.h"

namespace kavlen {
namespace {

namespace fs = std::filesystem;
using testing::TempDir;
using testing::WriteFileBytes;

// Each "?" takes exactly one character: in "KVC1.DAT" the 1 fills the first, and the second would
// have to take the dot. A bare dot at the end, as in "NAZVY*.", does not stand for a missing
// extension as ".*" does.
TEST(FileMask, WindowsWildcardsWhateverTheCase) {
    struct Case {
        const char* mask;
        const char* name;
        bool match;
    } cases[] = {
        {"*.DAT", "kvc01.dat", true},     {"*.DAT", "KVC01.DATA", false},
        {"*.*", "README", true},          {"KVC??.DAT", "KVC01.DAT", true},
        {"KVC??.DAT", "KVC1.DAT", false}, {"AB.TXT", "ABC.TXT", false},
        {"WORK*", "WORK4711", true},      {"WORK*", "WORKS", true},
        {"NAZVY*.", "NAZVY11", false},    {"NAZVY11.*", "NAZVY11", true},
        {"*1*.R?A", "NAZVY11.RDA", true}, {"LongFileName.dat", "LONGFILENAME.DAT", true},
    };
    for (const auto& c : cases)
        EXPECT_EQ(MatchFileMask(c.mask, c.name), c.match) << c.mask << " " << c.name;
}

class FileSearchTest : public ::testing::Test {
protected:
    // The mixed case tells case-blind order from byte order, where "C.TXT" would come before
    // "b.dat".
    void SetUp() override {
        WriteFileBytes(tmp_.File("b.dat"), "12345");
        WriteFileBytes(tmp_.File("A.DAT"), "");
        WriteFileBytes(tmp_.File("C.TXT"), "");
        WriteFileBytes(tmp_.File(".hidden.dat"), "");
        WriteFileBytes(tmp_.File(kRunMarkerName), "");
        fs::create_directory(tmp_.File("SUB.DAT"));
        // The link leads back to the folder itself, so a search that followed it would report a
        // folder here.
        fs::create_directory_symlink(tmp_.Path(), tmp_.File("LINK.DAT"));
        chmod(tmp_.File("A.DAT").c_str(), 0444);
    }
    // Any non-zero result ends the loop, so a missing folder and a mask without a match both give
    // an empty list; a test that must tell them apart calls FindFirst itself.
    std::vector<std::string> Names(const std::string& mask, int attr) {
        std::vector<std::string> names;
        SearchRec rec;
        for (int rc = FindFirst(mask, attr, rec); rc == kNoError; rc = FindNext(rec))
            names.push_back(rec.name);
        FindClose(rec);
        return names;
    }
    TempDir tmp_;
};

TEST_F(FileSearchTest, AttributesDecideWhatIsFound) {
    using V = std::vector<std::string>;
    // LINK.DAT appears with attribute mask 0 although it points to a folder, while SUB.DAT needs
    // kFaDirectory.
    EXPECT_EQ(Names(tmp_.File("*.dat"), 0), (V{"A.DAT", "b.dat", "LINK.DAT"}));
    EXPECT_EQ(Names(tmp_.File("*.dat"), kFaDirectory),
              (V{"A.DAT", "b.dat", "LINK.DAT", "SUB.DAT"}));
    EXPECT_EQ(Names(tmp_.File("*.*"), kFaAnyFile), (V{".hidden.dat", "A.DAT", "b.dat", "C.TXT",
                                                      "LINK.DAT", "SUB.DAT"}));  // never the marker

    SearchRec rec;
    ASSERT_EQ(FindFirst(tmp_.File("B.DAT"), kFaAnyFile, rec), kNoError);
    EXPECT_EQ(rec.size, 5);
    EXPECT_EQ(rec.attr, kFaArchive);
    EXPECT_NE(rec.time, 0u);
    EXPECT_EQ(FindNext(rec), kErrorNoMoreFiles);
    // Attribute mask 0 does not keep read-only files out; the bit is only reported, here 0x20 |
    // 0x01 = 0x21.
    ASSERT_EQ(FindFirst(tmp_.File("A.DAT"), 0, rec), kNoError);
    EXPECT_EQ(rec.attr, kFaArchive | kFaReadOnly);
    ASSERT_EQ(FindFirst(tmp_.File("LINK.DAT"), kFaAnyFile, rec), kNoError);
    EXPECT_EQ(rec.attr & kFaDirectory, 0);  // a link is no folder to walk into
    FindClose(rec);

    EXPECT_EQ(FindFirst(tmp_.File("*.XYZ"), kFaAnyFile, rec), kErrorFileNotFound);
    EXPECT_EQ(FindFirst(tmp_.File("NODIR/*.*"), kFaAnyFile, rec), kErrorPathNotFound);
}

// The look at a name's own spelling answers as the folder's listing would.
TEST_F(FileSearchTest, EntryFoundAnswersAsTheSearch) {
    const struct {
        const char* name;
        int attr;
    } cases[] = {
        {"b.dat", 0},
        {"B.DAT", 0},
        {"a.dat", 0},
        {"A.DAT", 0},
        {"SUB.DAT", 0},
        {"SUB.DAT", kFaDirectory},
        {"sub.dat", kFaDirectory},
        {".hidden.dat", 0},
        {".hidden.dat", kFaHidden},
        {kRunMarkerName, kFaAnyFile},
        {"LINK.DAT", 0},
        {"*.TXT", 0},
        {"?.DAT", 0},
        {"MISSING.DAT", kFaAnyFile},
        {"NODIR/A.DAT", kFaAnyFile},
        {".", kFaAnyFile},
        {"..", kFaAnyFile},
    };
    for (const auto& c : cases) {
        // The expected answer is whatever the full listing gives for the same mask and attributes,
        // so a new row needs only a name and an attribute mask.
        const std::string mask = tmp_.File(c.name);
        EXPECT_EQ(EntryFound(mask, c.attr), !Names(mask, c.attr).empty())
            << c.name << " " << c.attr;
    }
    setenv("KAVLEN_DRIVES", ("F=" + tmp_.Path()).c_str(), 1);
    ReloadDriveMap();
    EXPECT_TRUE(EntryFound("F:\\b.dat", 0));
    EXPECT_TRUE(EntryFound("f:\\B.DAT", 0));
    EXPECT_FALSE(EntryFound("F:\\D.TXT", kFaAnyFile));
    // Otherwise later tests in the same process would still see F: as this test's folder.
    unsetenv("KAVLEN_DRIVES");
    ReloadDriveMap();
}

TEST_F(FileSearchTest, ProgramPathsGoThroughTheDriveMap) {
    setenv("KAVLEN_DRIVES", ("F=" + tmp_.Path()).c_str(), 1);
    ReloadDriveMap();
    EXPECT_EQ(Names("f:\\*.TXT", 0), std::vector<std::string>{"C.TXT"});
    // Without a backslash after the colon the mask still searches the mapped folder.
    EXPECT_EQ(Names("F:C*.*", 0), std::vector<std::string>{"C.TXT"});
    unsetenv("KAVLEN_DRIVES");
    ReloadDriveMap();
}

TEST(FileSystem, CopyMoveDeleteAndStamps) {
    TempDir tmp;
    WriteFileBytes(tmp.File("SRC.DAT"), "source");
    WriteFileBytes(tmp.File("DST.DAT"), "old");
    struct timespec times[2] = {{1000000000, 0}, {1000000000, 0}};
    utimensat(AT_FDCWD, tmp.File("SRC.DAT").c_str(), times, 0);

    EXPECT_EQ(CopyFile(tmp.File("SRC.DAT"), tmp.File("DST.DAT"), true), kErrorFileExists);
    EXPECT_EQ(testing::ReadFileBytes(tmp.File("DST.DAT")), "old");
    EXPECT_EQ(CopyFile(tmp.File("SRC.DAT"), tmp.File("DST.DAT"), false), kNoError);
    EXPECT_EQ(testing::ReadFileBytes(tmp.File("DST.DAT")), "source");
    FileInfo info;
    ASSERT_EQ(GetFileInfo(tmp.File("DST.DAT"), &info), kNoError);
    EXPECT_EQ(info.modified, 1000000000);  // the stamp goes with the copy
    EXPECT_EQ(CopyFile(tmp.File("NONE"), tmp.File("X"), false), kErrorFileNotFound);
    EXPECT_EQ(CopyFile(tmp.File("SRC.DAT"), tmp.File("NODIR/X"), false), kErrorPathNotFound);
    // Guards the loop below, which would pass without checking anything in an empty folder.
    EXPECT_EQ(fs::directory_iterator(tmp.Path()) == fs::directory_iterator(), false);
    for (auto& e : fs::directory_iterator(tmp.Path()))
        EXPECT_EQ(e.path().filename().string().find(".kavlen-"), std::string::npos);

    EXPECT_EQ(MoveFile(tmp.File("SRC.DAT"), tmp.File("DST.DAT")), kErrorFileExists);
    EXPECT_EQ(MoveFile(tmp.File("SRC.DAT"), tmp.File("NEW.DAT")), kNoError);
    EXPECT_FALSE(FileOrFolderExists(tmp.File("SRC.DAT")));

    fs::create_symlink(tmp.File("NEW.DAT"), tmp.File("L"));
    EXPECT_EQ(DeleteFile(tmp.File("L")), kNoError);
    EXPECT_TRUE(FileOrFolderExists(tmp.File("NEW.DAT")));
    EXPECT_EQ(DeleteFile(tmp.Path()), kErrorAccessDenied);
    EXPECT_EQ(CreateFolder(tmp.File("D")), kNoError);
    EXPECT_EQ(CreateFolder(tmp.File("D")), kErrorFileExists);
    EXPECT_TRUE(FolderExists(tmp.File("D")));
    EXPECT_EQ(RemoveFolder(tmp.File("D")), kNoError);

    // DosStampOf works in local time, so the expected numbers hold only with the zone pinned;
    // tzset makes the C library take up the changed variable.
    setenv("TZ", "UTC", 1);
    tzset();
    // Date: 21 << 9 | 9 << 5 | 9 = 0x2B29. Time: 1 << 11 | 46 << 5 | 20 = 0x0DD4, the 40 seconds
    // being stored as 20.
    EXPECT_EQ(DosStampOf(1000000000), 0x2B290DD4u);  // 9 September 2001 01:46:40
    EXPECT_EQ(DosStampOf(0), 0x00210000u);           // before 1980: 1 January 1980
    unsetenv("TZ");
    tzset();
}

}  // namespace
}  // namespace kavlen
