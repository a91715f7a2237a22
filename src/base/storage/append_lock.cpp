/*
 * Holds an exclusive lock on one reserved byte for the object's lifetime, and creates missing
 * shared files without emptying existing ones.
 */
#include "base/storage/append_lock.h"

#include <fcntl.h>
#include <unistd.h>

#include <filesystem>
#include <system_error>

#include "base/files/shared_access.h"
#include "platform/host_path.h"
#include "platform/ofd_lock.h"

namespace kavlen {

namespace {
// A lock may cover bytes past the end of a file, so reserving this one does not make the file
// grow.
constexpr std::uint64_t kAppendLockByte = (std::uint64_t{1} << 62) + 0x3202;
}  // namespace

AppendLock::AppendLock(TStdFile& file) : fd_(file.File().handle.Descriptor()) {
    const std::string hint = LockWaitHint(file.FileName(), 0);
    bool shown = false;
    auto tick = [&] {
        // Later ticks keep waiting without repeating the hint.
        if (!shown) NotifyLockWait(hint, kLockWaitShow);
        shown = true;
        return true;
    };
    locked_ = OfdWaitLock(fd_, F_WRLCK, kAppendLockByte, 1, LockWaitTickMs(), tick);
    if (shown) NotifyLockWait(hint, kLockWaitClear);
}

AppendLock::~AppendLock() {
    // Unlocking without holding the lock could release one taken elsewhere through the same open
    // file description.
    if (locked_) OfdSetLock(fd_, F_UNLCK, kAppendLockByte, 1);
}

void EnsureSharedFile(const std::string& path) {
    const std::string host = HostPath(path);
    std::error_code ec;
    if (std::filesystem::exists(host, ec)) return;
    const int fd = ::open(host.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0666);
    if (fd >= 0) ::close(fd);
}

}  // namespace kavlen
