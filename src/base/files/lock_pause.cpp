/*
 * Sleeps after a lock unless the delay is not positive or reads already follow locks there. The
 * name forms ask at each call; the handle form keeps the answer in the caller's variable.
 */
#include "base/files/lock_pause.h"

#include "base/files/shared_access.h"
#include "platform/lock_coherence.h"
#include "platform/system/system_clock.h"

namespace kavlen {

void PauseAfterLock(std::string_view fileName, std::int32_t milliseconds) {
    if (milliseconds <= 0 || ReadsFollowLocks(fileName)) return;
    SleepMs(static_cast<std::uint32_t>(milliseconds));
}

void PauseAfterLockOn(const FileHandle& file, int& readsFollowLocks) {
    if (LockRetryDelay <= 0) return;
    if (readsFollowLocks < 0) {
        std::uint64_t device = 0, inode = 0;
        // A failed Identity is stored as 0 as well, so later calls pause without asking again.
        readsFollowLocks = file.Identity(&device, &inode) && ReadsFollowLocksOnDevice(device);
    }
    if (readsFollowLocks == 0) SleepMs(static_cast<std::uint32_t>(LockRetryDelay));
}

void PauseAfterLock(std::string_view fileName) {
    PauseAfterLock(fileName, LockRetryDelay);
}

}  // namespace kavlen
