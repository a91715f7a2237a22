/*
 * Tests updating under the lock with a real second process, and creating a missing file. In the
 * first test the child holds the lock inside its merge function until the parent is seen waiting,
 * so the order of the two updates is fixed and does not hang on timing.
 */
#include "codelists/own_lists/code_list_files.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <vector>

#include "base/files/shared_access.h"
#include "testing/child_process.h"
#include "testing/temp_dir.h"

namespace kavlen {
namespace {

std::string Contents(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// Another station's update: it appends "B" once the parent says so, holding
// the update lock until then.
KAVLEN_TEST_CHILD(HoldUpdateLock) {
    return UpdateWholeFile(args.at(0), "", [](const std::string& current) {
        // The merge function runs while the lock is held, so this message tells the parent that
        // the lock is taken.
        testing::TellParent("locked");
        testing::WaitForParent();
        return current + "B";
    });
}

TEST(CodeListFiles, AnUpdateWaitsForAnotherStationsAndBuildsOnWhatItWrote) {
    testing::TempDir dir;
    const std::string path = dir.File("KVC04.DAT");
    std::ofstream(path, std::ios::binary) << "A";
    testing::ChildProcess other("HoldUpdateLock", {path});
    // Without waiting for this line, the parent could get the lock first.
    ASSERT_EQ(other.ReadLine(), "locked");

    std::string read;
    EXPECT_EQ(ReadWholeFile(path, read), 0) << "readers go on meanwhile";
    EXPECT_EQ(read, "A");

    // The other station finishes only once this one waits for the lock; it
    // writes a new file over the name, which this one then locks and reads.
    std::vector<int> hints;
    const LockWaitProc previous =
        std::exchange(SharedAccessCalls.lockWait, [&](const std::string&, int kind) {
            // The hint comes again on every retry, but the child waits for one line only, so it is
            // sent just the first time.
            if (kind == kLockWaitShow && hints.empty()) other.WriteLine("go");
            hints.push_back(kind);
        });
    const int rc =
        UpdateWholeFile(path, "", [](const std::string& current) { return current + "C"; });
    // Put back before the checks, because the replacement refers to local variables of this test.
    SharedAccessCalls.lockWait = previous;
    EXPECT_EQ(rc, 0);
    EXPECT_EQ(other.Wait(), 0);
    // "ABC" shows that this station read the child's "AB"; working from the old file would have
    // given "AC".
    EXPECT_EQ(Contents(path), "ABC");
    ASSERT_GE(hints.size(), 2u);
    EXPECT_EQ(hints.front(), kLockWaitShow);
    EXPECT_EQ(hints.back(), kLockWaitClear);
}

TEST(CodeListFiles, AMissingFileIsMadeFromTheInitialContentsFirst) {
    testing::TempDir dir;
    const std::string path = dir.File("KVC04.DAT");
    std::string seen = "?";
    EXPECT_EQ(UpdateWholeFile(path, "param",
                              [&](const std::string& current) {
                                  seen = current;
                                  return current + "+mine";
                              }),
              0);
    // The merge function sees the initial contents as if they had been in the file already.
    EXPECT_EQ(seen, "param");
    EXPECT_EQ(Contents(path), "param+mine");

    // The folder is missing too, so the file cannot be made and the error must come back.
    EXPECT_NE(
        UpdateWholeFile(dir.File("chybi/KVC04.DAT"), "", [](const std::string& c) { return c; }),
        0);
}

}  // namespace
}  // namespace kavlen
