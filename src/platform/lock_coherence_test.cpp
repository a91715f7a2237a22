// Whether a read right after taking a lock sees the last holder's write,
// measured between two processes on the file systems this machine shares,
// and the judgement for the file systems that cannot be mounted here.

#include "platform/lock_coherence.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <string>

#include "platform/ofd_lock.h"
#include "testing/temp_dir.h"

namespace kavlen {
namespace {

TEST(LockCoherence, TheFileSystemsAndMountsWhoseReadsFollowTheirLocks) {
    struct Case {
        const char* type;
        const char* options;
        bool follows;
    };
    const Case cases[] = {
        {"ext4", "rw,relatime", true},        {"tmpfs", "rw", true},
        {"overlay", "rw,lowerdir=/a", true},  {"nfs4", "rw,vers=4.2,hard,proto=tcp", true},
        {"nfs", "rw,vers=3,nolock", false},   {"nfs", "rw,vers=3,local_lock=posix", false},
        {"nfs4", "rw,local_lock=none", true}, {"cifs", "rw,vers=3.1.1,cache=strict", true},
        {"cifs", "rw,cache=none", true},      {"cifs", "rw,cache=loose", false},
        {"fuse.sshfs", "rw", false},          {"9p", "rw", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ReadsFollowLocksOn(c.type, c.options), c.follows) << c.type << " " << c.options;
}

// One process writes a counter under the lock and lets go; the other takes
// the lock and reads at once, with no pause, and must see the counter.
int ReadsThatMissedTheLastWrite(const std::string& path, int rounds) {
    const int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_TRUNC, 0600);
    int toReader[2], toWriter[2];
    if (fd < 0 || ::pipe(toReader) != 0 || ::pipe(toWriter) != 0) return -1;
    const pid_t reader = ::fork();
    if (reader == 0) {
        ::close(toReader[1]);
        ::close(toWriter[0]);
        const int own = ::open(path.c_str(), O_RDWR);
        int missed = 0;
        std::int32_t expected = 0;
        while (::read(toReader[0], &expected, sizeof expected) == sizeof expected) {
            OfdWaitLock(own, F_WRLCK, 0, 4, 50, [] { return true; });
            std::int32_t seen = -1;
            if (::pread(own, &seen, sizeof seen, 0) != sizeof seen || seen != expected) ++missed;
            OfdSetLock(own, F_UNLCK, 0, 4);
            (void)!::write(toWriter[1], &missed, sizeof missed);
        }
        ::_exit(0);
    }
    ::close(toReader[0]);
    ::close(toWriter[1]);
    int missed = 0;
    for (std::int32_t i = 1; i <= rounds; ++i) {
        OfdWaitLock(fd, F_WRLCK, 0, 4, 50, [] { return true; });
        (void)!::pwrite(fd, &i, sizeof i, 0);
        OfdSetLock(fd, F_UNLCK, 0, 4);
        (void)!::write(toReader[1], &i, sizeof i);
        if (::read(toWriter[0], &missed, sizeof missed) != sizeof missed) return -1;
    }
    ::close(toReader[1]);
    ::close(toWriter[0]);
    ::waitpid(reader, nullptr, 0);
    ::close(fd);
    return missed;
}

TEST(LockCoherence, OnTheSharedFileSystemsHereAReadAfterTheLockSeesTheLastWrite) {
    testing::TempDir dir;
    std::vector<std::string> folders = {dir.Path()};
    if (std::filesystem::is_directory("/dev/shm")) folders.push_back("/dev/shm");
    for (const std::string& folder : folders) {
        const std::string path = folder + "/kavlen-coherence-" + std::to_string(::getpid());
        EXPECT_EQ(ReadsThatMissedTheLastWrite(path, 2000), 0) << folder;
        std::filesystem::remove(path);
    }
    // The shared-memory folder is tmpfs wherever it exists: no pause there.
    if (folders.size() > 1) EXPECT_TRUE(ReadsFollowLocks("/dev/shm"));
}

}  // namespace
}  // namespace kavlen
