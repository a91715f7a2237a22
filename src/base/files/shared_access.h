#pragma once
// Shared access to the record files of several stations: byte-range locks of
// an open file, the retry of a read that met another station's lock, the test
// of whether another station has a file open, and the hook through which a
// waiting station shows why it waits.

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "platform/file_variable.h"

namespace kavlen {

inline constexpr int kLockWaitShow = 1;   // waiting: show the text
inline constexpr int kLockWaitClear = 2;  // done: clear it

// Milliseconds between two attempts after a sharing violation; start-up sets
// it from the configuration key "DELAY" when that lies between 0 and 4999.
extern std::int32_t LockRetryDelay;

using LockWaitProc = std::function<void(const std::string& text, int kind)>;
// UI service: the lock-wait hint, installed by the main window (shell/main_window.cpp).
struct SharedAccessCallTable {
    // Shows (kind 1) or clears (kind 2) the waiting hint; none until the main window sets it.
    LockWaitProc lockWait;
};
extern SharedAccessCallTable SharedAccessCalls;

// The waiting hint of a locked range: the file name, " [", the position and "] ".
std::string LockWaitHint(std::string_view fileName, std::int64_t position);

// Locks (unlock false) or unlocks (unlock true) bytes position to
// position + length - 1 of the open file; never waits. True on success.
bool FileRegionLock(FileVar& file, std::int64_t position, std::int64_t length, bool unlock);
// Locks the range. On failure shows the waiting hint through NotifyLockWait
// (kind 1), on success clears it (kind 2). A file that is not open counts as
// locked and nothing is shown.
bool LockFileRegion(FileVar& file, std::int64_t position, std::int64_t length);
void UnlockFileRegion(FileVar& file, std::int64_t position, std::int64_t length);

// In a loop around a read of a shared file: with result 32 (another station
// locks the bytes) shows the text, sets the result to 0, waits LockRetryDelay
// milliseconds and answers false (read again); with any other result clears
// the hint and answers true, leaving the result for the caller.
bool WaitOnShareConflict(std::string_view text, int& result);
void NotifyLockWait(std::string_view text, int kind);

// The lock attempt and the share wait above with a hook and a pause of the
// caller's own (the accounting-table engine keeps its own hook and a fixed pause).
bool LockRegionNotifying(FileVar& file, std::int64_t position, std::int64_t length,
                         const LockWaitProc& hook);
bool WaitOnShareConflictWith(std::string_view text, int& result, std::int32_t pauseMs,
                             const LockWaitProc& hook);

// Milliseconds between two showings of the hint while a station waits in the
// kernel's queue for a lock or an open: LockRetryDelay, at least 50.
int LockWaitTickMs();
// ResetFile with FileMode, waiting in the kernel's queue while other opens
// keep it out (another station's exclusive open, its test of whether anyone
// has the file open): the hint is shown from the first refusal until the
// open passes. Any other result is returned at once. With `hostPath`, the
// file is opened where an earlier open found it (ResetFileWaitingAt).
int ResetFileWaitingShown(FileVar& file, std::uint32_t recSize, std::string_view hint,
                          const std::string& hostPath = {});

// Opens the file with record size 128 for reading and writing with open mode
// 18 (0x12: others may neither write nor read, so any other open of the file
// makes it fail with 32); the program-wide open mode is restored.
void OpenDenyWrite(std::string_view name, FileVar& file, int& result);
// Closes the file unless it is closed; an error is discarded.
void CloseIfOpen(FileVar& file);
// True exactly when another open of the file (another station's, or another
// handle of this process) makes OpenDenyWrite fail with sharing violation 32.
// A missing file or folder answers false.
bool FileInUse(std::string_view name);

}  // namespace kavlen
