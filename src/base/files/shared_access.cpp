/*
 * Locks byte ranges, retries after sharing violations and probes whether a file is open elsewhere.
 * Each lock attempt or share wait reports to a hook, so a waiting station can show its hint and
 * clear it afterwards. The plain calls use the hook in SharedAccessCalls and the pause in
 * LockRetryDelay; the variants with a hook parameter let another caller bring its own.
 */
#include "base/files/shared_access.h"

#include "platform/file_handle.h"
#include "platform/system/system_clock.h"
#include "platform/windows_error.h"

namespace kavlen {

std::int32_t LockRetryDelay = 100;
SharedAccessCallTable SharedAccessCalls;

std::string LockWaitHint(std::string_view fileName, std::int64_t position) {
    std::string text(fileName);
    text += " [";
    text += std::to_string(position);
    text += "] ";
    return text;
}

bool FileRegionLock(FileVar& file, std::int64_t position, std::int64_t length, bool unlock) {
    // Negative values are refused before the casts, which would turn them into huge unsigned
    // offsets.
    if (!file.IsOpen() || position < 0 || length < 0) return false;
    auto p = static_cast<std::uint64_t>(position);
    auto l = static_cast<std::uint64_t>(length);
    return (unlock ? file.handle.Unlock(p, l) : file.handle.Lock(p, l)) == kNoError;
}

bool LockRegionNotifying(FileVar& file, std::int64_t position, std::int64_t length,
                         const LockWaitProc& hook) {
    bool locked = FileRegionLock(file, position, length, false);
    // Runs after every attempt, so a success also clears a hint left by earlier failures.
    if (hook)
        hook(locked ? std::string() : LockWaitHint(file.name, position),
             locked ? kLockWaitClear : kLockWaitShow);
    return locked;
}

bool LockFileRegion(FileVar& file, std::int64_t position, std::int64_t length) {
    if (!file.IsOpen()) return false;
    return LockRegionNotifying(file, position, length, SharedAccessCalls.lockWait);
}

void UnlockFileRegion(FileVar& file, std::int64_t position, std::int64_t length) {
    FileRegionLock(file, position, length, true);
}

bool WaitOnShareConflictWith(std::string_view text, int& result, std::int32_t pauseMs,
                             const LockWaitProc& hook) {
    bool conflict = result == kErrorSharingViolation;
    if (hook) hook(std::string(text), conflict ? kLockWaitShow : kLockWaitClear);
    if (!conflict) return true;
    // The conflict is consumed here; the caller must repeat the operation to get a new result.
    result = kNoError;
    // A negative pause would become a very long unsigned sleep, so it counts as 0.
    SleepMs(static_cast<std::uint32_t>(pauseMs > 0 ? pauseMs : 0));
    return false;
}

bool WaitOnShareConflict(std::string_view text, int& result) {
    return WaitOnShareConflictWith(text, result, LockRetryDelay, SharedAccessCalls.lockWait);
}

void NotifyLockWait(std::string_view text, int kind) {
    if (SharedAccessCalls.lockWait) SharedAccessCalls.lockWait(std::string(text), kind);
}

int LockWaitTickMs() {
    // A delay of 30 gives 50, a delay of 100 stays 100.
    return LockRetryDelay > 50 ? LockRetryDelay : 50;
}

int ResetFileWaitingShown(FileVar& file, std::uint32_t recSize, std::string_view hint,
                          const std::string& hostPath) {
    bool shown = false;
    const int result = ResetFileWaitingAt(file, hostPath, recSize, LockWaitTickMs(), [&] {
        NotifyLockWait(hint, kLockWaitShow);
        shown = true;
        return true;
    });
    // An open that passes without waiting leaves the hint alone.
    if (shown) NotifyLockWait({}, kLockWaitClear);
    return result;
}

void OpenDenyWrite(std::string_view name, FileVar& file, int& result) {
    // FileMode is program-wide, so the exclusive mode must not outlast this one open.
    int saved = FileMode;
    FileMode = kOpenReadWrite | kShareExclusive;  // 18
    AssignFile(file, name);
    result = ResetFile(file, 128);
    FileMode = saved;
}

void CloseIfOpen(FileVar& file) {
    if (file.IsOpen()) CloseFile(file);
}

bool FileInUse(std::string_view name) {
    FileVar file;
    int result = kNoError;
    OpenDenyWrite(name, file, result);
    // The probe's own exclusive handle would keep other stations out if it stayed open.
    CloseIfOpen(file);
    return result == kErrorSharingViolation;
}

}  // namespace kavlen
