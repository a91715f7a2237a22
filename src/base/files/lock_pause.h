#pragma once
// The DELAY pause after taking a lock or an exclusive open of a shared file,
// so that a file system whose caches lag behind its locks shows the last
// station's writes. Skipped where reads follow locks (lock_coherence.h).

#include <cstdint>
#include <string_view>

namespace kavlen {

void PauseAfterLock(std::string_view fileName, std::int32_t milliseconds);
void PauseAfterLock(std::string_view fileName);  // LockRetryDelay

}  // namespace kavlen
