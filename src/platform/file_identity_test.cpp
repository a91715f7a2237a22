#include "platform/file_identity.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <string>

#include "platform/windows_error.h"
#include "testing/temp_dir.h"

namespace kavlen {
namespace {

using testing::TempDir;
using testing::WriteFileBytes;

// The handle's own identity is taken once per open: each way of opening
// gives the file it opened, a handle moved on keeps it, and a handle opened
// again (on the same object) answers for its new file.
TEST(FileIdentity, AHandleIsAtItsPathUntilTheNameNamesAnotherFile) {
    TempDir dir;
    const std::string a = dir.File("A.DAT"), b = dir.File("B.DAT"), c = dir.File("C.DAT");
    WriteFileBytes(a, "a");
    WriteFileBytes(b, "b");

    FileHandle closed;
    EXPECT_FALSE(HandleStillAtPath(closed));

    struct Open {
        const char* how;
        int (*open)(FileHandle&, const std::string&);
    };
    const Open opens[] = {
        {"open",
         [](FileHandle& h, const std::string& p) {
             return h.OpenHost(p, kOpenReadWrite | kShareDenyNone, false);
         }},
        {"create",
         [](FileHandle& h, const std::string& p) {
             return h.OpenHost(p, kOpenReadWrite | kShareDenyNone, true);
         }},
        {"open waiting",
         [](FileHandle& h, const std::string& p) {
             return h.OpenHostWaiting(p, kOpenReadWrite | kShareDenyNone, 50, {});
         }},
    };
    for (const Open& o : opens) {
        SCOPED_TRACE(o.how);
        WriteFileBytes(a, "a");
        FileHandle h;
        ASSERT_EQ(o.open(h, a), kNoError);
        EXPECT_TRUE(HandleStillAtPath(h));
        FileHandle moved = std::move(h);
        EXPECT_TRUE(HandleStillAtPath(moved));

        // Replaced under its name: the handle holds the old file.
        WriteFileBytes(c, "c");
        ASSERT_EQ(std::rename(c.c_str(), a.c_str()), 0);
        EXPECT_FALSE(HandleStillAtPath(moved));

        // The same object opened again answers for the file it holds now.
        ASSERT_EQ(o.open(moved, b), kNoError);
        EXPECT_TRUE(HandleStillAtPath(moved));
        ASSERT_EQ(o.open(moved, a), kNoError);
        EXPECT_TRUE(HandleStillAtPath(moved));

        // Deleted: no file at the name.
        ASSERT_EQ(unlink(a.c_str()), 0);
        EXPECT_FALSE(HandleStillAtPath(moved));
    }
}

}  // namespace
}  // namespace kavlen
