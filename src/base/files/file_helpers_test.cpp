/*
 * Tests the file functions on real files in temporary folders, often with names in a different
 * case from the one on disk. The last test replays a race between two stations: two child
 * processes call CreateEmptyFile on the same name, and the lines they exchange with the parent fix
 * the order of their steps. The outcome therefore does not hang on timing.
 */
#include "base/files/file_helpers.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <regex>

#include "base/files/path_parts.h"
#include "platform/file_handle.h"
#include "platform/windows_error.h"
#include "testing/child_process.h"
#include "testing/temp_dir.h"

namespace kavlen {
namespace {

namespace fs = std::filesystem;
using testing::TempDir;
using testing::WriteFileBytes;

TEST(FileHelpers, ExistenceSizeAndStamp) {
    TempDir tmp;
    WriteFileBytes(tmp.File("KVC01.DAT"), "12345");
    fs::create_directory(tmp.File("SUB"));
    EXPECT_TRUE(FileFound(tmp.File("kvc01.dat")));
    EXPECT_TRUE(FileFound(tmp.File("KVC*.*")));
    EXPECT_TRUE(FileFound(tmp.File("SUB")));
    EXPECT_FALSE(FileFound(tmp.File("KVC02.DAT")));
    EXPECT_TRUE(DirExists(tmp.File("sub")));
    EXPECT_FALSE(DirExists(tmp.File("KVC01.DAT")));

    EXPECT_EQ(FileSizeOf(tmp.File("KVC01.DAT")), 5);
    EXPECT_EQ(FileSizeOf(tmp.File("NONE.DAT")), -1);
    // FileFound accepts a folder, but a folder has no size to report.
    EXPECT_EQ(FileSizeOf(tmp.File("SUB")), -1);
    FileHandle exclusive;
    // While this handle is open, the size query cannot open the file; it must be closed again
    // before the file is used further.
    ASSERT_EQ(exclusive.OpenHost(tmp.File("KVC01.DAT"), 18, false), 0);
    EXPECT_EQ(FileSizeOf(tmp.File("KVC01.DAT")), -1);  // cannot be opened now
    exclusive.Close();

    EXPECT_EQ(FileStamp(tmp.File("NONE.DAT")), 0);
    // The stamp holds local time, so the zone is fixed to UTC while it is made. 1000000000 seconds
    // after the epoch is 9 September 2001, 01:46:40, and the even 40 survives the stamp's
    // two-second steps.
    setenv("TZ", "UTC", 1);
    tzset();
    struct timespec times[2] = {{1000000000, 0}, {1000000000, 0}};
    utimensat(AT_FDCWD, tmp.File("KVC01.DAT").c_str(), times, 0);
    std::int32_t stamp = FileStamp(tmp.File("KVC01.DAT"));
    unsetenv("TZ");
    tzset();
    UnpackedFileTime t = UnpackFileTime(stamp);
    EXPECT_EQ(FileDateText(t), "09.09.2001");
    EXPECT_EQ(FileTimeText(t), "01:46:40");
    UnpackedFileTime zero = UnpackFileTime(-5);
    EXPECT_EQ(FileDateText(zero), "00.00.0000");
    EXPECT_EQ(zero.year, 0);
    // The format follows the regional settings, so only the presence of a digit is checked.
    EXPECT_TRUE(std::regex_search(ExeDateText(), std::regex("[0-9]")));
}

TEST(FileHelpers, CopyRenameDeleteAndCreate) {
    TempDir tmp;
    WriteFileBytes(tmp.File("A.DAT"), "a");
    WriteFileBytes(tmp.File("B.DAT"), "b");
    EXPECT_EQ(CopyOneFile(tmp.File("A.DAT"), tmp.File("B.DAT")), 0);
    EXPECT_EQ(testing::ReadFileBytes(tmp.File("B.DAT")), "a");
    EXPECT_EQ(CopyOneFile(tmp.File("NONE.DAT"), tmp.File("C.DAT")), 1);
    // Unlike the copy above, a rename does not replace an existing target.
    EXPECT_FALSE(RenameFileIO(tmp.File("A.DAT"), tmp.File("B.DAT")));
    EXPECT_TRUE(RenameFileIO(tmp.File("A.DAT"), tmp.File("C.DAT")));

    std::string deep = tmp.File("X/Y/Z/FILE.DAT");
    EXPECT_TRUE(ForceFileDir(deep));
    EXPECT_TRUE(fs::is_directory(tmp.File("X/Y/Z")));
    EXPECT_TRUE(ForceFileDir(tmp.File("x/y/z/OTHER.DAT")));  // found whatever the case
    // A lower-case "x" here would mean that a second folder tree had been made beside X.
    EXPECT_FALSE(fs::exists(tmp.File("x")));
    EXPECT_FALSE(ForceFileDir(tmp.File("B.DAT/FILE.DAT")));  // a file where the folder is

    // Mass delete: files and links of the mask go, folders and other names stay.
    std::string outside = tmp.File("X/KEEP.DAT");
    // Lies in a subfolder that the mask does not reach, so it could be lost only if the delete
    // followed the link to it.
    WriteFileBytes(outside, "keep");
    fs::create_symlink(outside, tmp.File("L.DAT"));
    fs::create_directory(tmp.File("D.DAT"));
    EXPECT_TRUE(DeleteFilesByMask(tmp.Path() + "\\*.DAT"));
    EXPECT_FALSE(fs::exists(tmp.File("B.DAT")));
    EXPECT_FALSE(fs::is_symlink(tmp.File("L.DAT")));
    EXPECT_TRUE(fs::exists(outside));
    EXPECT_TRUE(fs::is_directory(tmp.File("D.DAT")));
    // D.DAT still matches, so the result is true although nothing is deleted this time.
    EXPECT_TRUE(DeleteFilesByMask(tmp.Path() + "\\*.DAT"));  // the folder is still found
    EXPECT_FALSE(DeleteFilesByMask(tmp.Path() + "\\*.XYZ"));

    CreateEmptyFile(tmp.File("NEW.DAT"));
    EXPECT_EQ(fs::file_size(tmp.File("NEW.DAT")), 0u);
    WriteFileBytes(tmp.File("NEW.DAT"), "data");
    CreateEmptyFile(tmp.File("new.dat"));  // there already, whatever the case
    EXPECT_EQ(testing::ReadFileBytes(tmp.File("NEW.DAT")), "data");
    // The folder does not exist; the test passes as long as the call returns without throwing.
    CreateEmptyFile(tmp.File("NODIR/NEW.DAT"));  // errors are ignored
}

TEST(FileHelpers, DeleteEmptyFileTakesOnlyAnEmptyFileNobodyHolds) {
    TempDir tmp;
    WriteFileBytes(tmp.File("EMPTY.RDA"), "");
    WriteFileBytes(tmp.File("FULL.RDA"), "data");
    WriteFileBytes(tmp.File("HELD.RDA"), "");
    FileHandle holder;
    // Even a holder that denies nothing to others blocks the exclusive open, so the empty HELD.RDA
    // stays.
    ASSERT_EQ(holder.Open(tmp.File("HELD.RDA"), kOpenReadWrite | kShareDenyNone), kNoError);
    EXPECT_TRUE(DeleteEmptyFile(tmp.File("empty.rda")));
    EXPECT_FALSE(DeleteEmptyFile(tmp.File("FULL.RDA")));
    EXPECT_FALSE(DeleteEmptyFile(tmp.File("HELD.RDA")));
    EXPECT_FALSE(DeleteEmptyFile(tmp.File("NONE.RDA")));
    EXPECT_FALSE(fs::exists(tmp.File("EMPTY.RDA")));
    EXPECT_TRUE(fs::exists(tmp.File("FULL.RDA")));
    EXPECT_TRUE(fs::exists(tmp.File("HELD.RDA")));
}

// A station that has found args[0] missing and is held (as a loaded machine
// holds it) just before it makes the file, until the parent says "go".
KAVLEN_TEST_CHILD(MakeFileHeld) {
    // The hook is set in this child process only, so the other station runs without stopping.
    BeforeFileMadeForTest = [](const std::string&) {
        testing::TellParent("holding");
        testing::WaitForParent();
    };
    CreateEmptyFile(args.at(0));
    testing::TellParent("made");
    return 0;
}

// A station that makes args[0] and appends three records to it.
KAVLEN_TEST_CHILD(MakeFileAndAppend) {
    CreateEmptyFile(args.at(0));
    FileHandle file;
    int rc = file.Open(args.at(0), kOpenReadWrite | kShareDenyNone);
    // Each record goes to the size just read, so the three land at 0, 6 and 12. The first error
    // ends the loop and is sent to the parent.
    for (int i = 0; rc == kNoError && i < 3; ++i) {
        std::int64_t size = 0;
        rc = file.Size(&size);
        if (rc == kNoError) rc = file.Write(size, "record", 6);
    }
    testing::TellParent(rc == kNoError ? "appended" : "error " + std::to_string(rc));
    return 0;
}

TEST(FileHelpers, CreateEmptyFileNeverEmptiesAFileAnotherStationMadeMeanwhile) {
    TempDir tmp;
    const std::string name = tmp.File("KVOBJ.M05");
    testing::ChildProcess held("MakeFileHeld", {name});
    // This line proves that the first station has already found the file missing; only then may
    // the second one start.
    ASSERT_EQ(held.ReadLine(), "holding");
    testing::ChildProcess other("MakeFileAndAppend", {name});
    // The file is now made and filled while the first station still stands before its own creation
    // step.
    EXPECT_EQ(other.ReadLine(), "appended");
    EXPECT_EQ(other.Wait(), 0);
    held.WriteLine("go");
    EXPECT_EQ(held.ReadLine(), "made");
    EXPECT_EQ(held.Wait(), 0);
    // All 18 bytes must remain. Had the held station created the file by truncating it, the
    // records would be gone.
    EXPECT_EQ(testing::ReadFileBytes(name), "recordrecordrecord");
}

}  // namespace
}  // namespace kavlen
