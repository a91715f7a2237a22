/*
 * Passes region locks, share waits and delays on to the shared-access and system helpers,
 * supplying the RdaLockCalls hook and the fixed pause where those would otherwise use their own.
 */
#include "base/files/rda_locks.h"

#include "base/files/system_helpers.h"

namespace kavlen {

RdaLockCallTable RdaLockCalls;

bool RdaFileRegionLock(FileVar& file, std::uint32_t position, std::uint32_t length, bool unlock) {
    return FileRegionLock(file, position, length, unlock);
}

bool RdaLockRegion(FileVar& file, std::uint32_t position, std::uint32_t length) {
    // LockRegionNotifying fails on a closed file, so a caller repeating until true would never
    // finish.
    if (!file.IsOpen()) return true;
    return LockRegionNotifying(file, position, length, RdaLockCalls.lockWait);
}

bool RdaUnlockRegion(FileVar& file, std::uint32_t position, std::uint32_t length) {
    return FileRegionLock(file, position, length, true);
}

void RdaNotifyLockWait(std::string_view text, int state) {
    if (RdaLockCalls.lockWait) RdaLockCalls.lockWait(std::string(text), state);
}

bool RdaWaitOnShareConflict(std::string_view text, int& result) {
    return WaitOnShareConflictWith(text, result, kRdaWaitPause, RdaLockCalls.lockWait);
}

void RdaDelay(std::uint16_t milliseconds) {
    Delay(milliseconds);
}

}  // namespace kavlen
