#include "stock/documents/exclusive_open.h"

#include <gtest/gtest.h>

#include "base/files/file_making.h"
#include "base/messages/exclusive_file.h"
#include "platform/file_handle.h"
#include "platform/file_variable.h"
#include "platform/windows_error.h"
#include "testing/child_process.h"
#include "testing/temp_dir.h"

namespace kavlen {
namespace {

// A station that finds the shared file args[1] missing and is held just
// before it makes the file, until the parent says "go"; then it holds the
// file through ExclusiveFile (args[0] "file"), OpenExclusiveWaiting ("open"),
// or opens it shared as a missing file is made (MakeFile, "make").
KAVLEN_TEST_CHILD(HoldNewLockFile) {
    BeforeFileMadeForTest = [](const std::string&) {
        testing::TellParent("holding");
        testing::WaitForParent();
    };
    if (args.at(0) == "file") {
        ExclusiveFile lock(args.at(1));
        testing::TellParent(lock.ok() ? "held" : "error");
    } else if (args.at(0) == "make") {
        FileVar file;
        AssignFile(file, args.at(1));
        int rc = ResetFile(file, 1);
        if (rc == kErrorFileNotFound) rc = MakeFile(file, 1);
        testing::TellParent(rc == 0 ? "held" : "error");
        CloseFile(file);
    } else {
        FileVar lock;
        const int rc = OpenExclusiveWaiting(lock, args.at(1), 1, true);
        testing::TellParent(rc == 0 ? "held" : "error");
        CloseFile(lock);
    }
    return 0;
}

TEST(ExclusiveOpen, AFileFoundMissingIsMadeWithoutEmptyingWhatAnotherStationWroteMeanwhile) {
    for (const char* way : {"file", "open", "make"}) {
        SCOPED_TRACE(way);
        testing::TempDir tmp;
        const std::string name = tmp.File("KVO01A.ZAM");
        testing::ChildProcess station("HoldNewLockFile", {way, name});
        ASSERT_EQ(station.ReadLine(), "holding");
        // Another station makes the file meanwhile and leaves its state in it.
        testing::WriteFileBytes(name, "state");
        station.WriteLine("go");
        EXPECT_EQ(station.ReadLine(), "held");
        EXPECT_EQ(station.Wait(), 0);
        EXPECT_EQ(testing::ReadFileBytes(name), "state");
    }
}

}  // namespace
}  // namespace kavlen
