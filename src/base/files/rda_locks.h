#pragma once
// The region locks and the share wait of the accounting-table engine: the
// same calls as base/files/shared_access.h, with a hook of their own and a
// fixed pause of 100 ms. The main window installs the hook at its creation
// (THlavni::FormCreate), with the same lock-wait hint as the record files.

#include <cstdint>
#include <string_view>

#include "base/files/shared_access.h"
#include "platform/file_variable.h"

namespace kavlen {

inline constexpr std::int32_t kRdaWaitPause = 100;

// UI service: the lock-wait hint, installed by the main window (shell/main_window.cpp).
struct RdaLockCallTable {
    // State 1 = waiting for a lock or a shared file, 2 = done; empty at start.
    LockWaitProc lockWait;
};
extern RdaLockCallTable RdaLockCalls;

// Locks (unlock false) or unlocks (unlock true) [position, position + length).
bool RdaFileRegionLock(FileVar& file, std::uint32_t position, std::uint32_t length, bool unlock);
// One attempt, notifying the hook; a file that is not open gives true without
// a lock. The caller repeats the call until it gets true.
bool RdaLockRegion(FileVar& file, std::uint32_t position, std::uint32_t length);
bool RdaUnlockRegion(FileVar& file, std::uint32_t position, std::uint32_t length);
void RdaNotifyLockWait(std::string_view text, int state);
// With result 32: notifies (text, 1), sets the result to 0, waits the pause
// and answers false (open again); else notifies (text, 2) and answers true.
bool RdaWaitOnShareConflict(std::string_view text, int& result);
void RdaDelay(std::uint16_t milliseconds);

}  // namespace kavlen
