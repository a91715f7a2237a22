#pragma once
// The DELAY pause after taking a lock or an exclusive open of a shared file,
// so that a file system whose caches lag behind its locks shows the last
// station's writes. Skipped where reads follow locks (lock_coherence.h).

#include <cstdint>
#include <string_view>

#include "platform/file_handle.h"

namespace kavlen {

void PauseAfterLock(std::string_view fileName, std::int32_t milliseconds);
void PauseAfterLock(std::string_view fileName);  // LockRetryDelay
// The LockRetryDelay pause for a file whose file system the caller has judged
// already: `readsFollowLocks` is ReadsFollowLocks of the place it lies in,
// asked when first needed (the pause wants it only when there is a delay) and
// kept by the caller. -1 (not asked yet) asks it of the open file's device.
void PauseAfterLockOn(const FileHandle& file, int& readsFollowLocks);

}  // namespace kavlen
