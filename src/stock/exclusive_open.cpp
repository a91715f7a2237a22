#include "stock/exclusive_open.h"

#include <algorithm>
#include <chrono>
#include <random>
#include <thread>

#include "base/shared_access.h"
#include "platform/file_handle.h"
#include "platform/windows_error.h"

namespace kavlen {

namespace {

// LockRetryDelay and up to half of it more (at least up to half a
// millisecond), so that two waiting stations do not keep meeting.
void PauseBeforeRetry() {
    static thread_local std::minstd_rand random(std::random_device{}());
    const std::int64_t base = std::max<std::int32_t>(LockRetryDelay, 0) * std::int64_t{1000};
    const std::int64_t spread = std::max<std::int64_t>(base / 2, 500);
    std::this_thread::sleep_for(std::chrono::microseconds(base + static_cast<std::int64_t>(random() % spread)));
}

}  // namespace

int OpenExclusiveWaiting(FileVar& file, std::string_view name, std::uint32_t recSize, bool create) {
    const int saved = FileMode;
    FileMode = kOpenReadWrite | kShareExclusive;  // 18
    AssignFile(file, name);
    int result = ResetFile(file, recSize);
    if (result == kErrorFileNotFound && create) {
        // A new lock or index file: others may be making it at the same moment.
        FileMode = kOpenReadWrite | kShareDenyNone;
        FileVar maker;
        AssignFile(maker, name);
        if (ResetFile(maker, recSize) == kErrorFileNotFound) RewriteFile(maker, recSize);
        CloseIfOpen(maker);
        FileMode = kOpenReadWrite | kShareExclusive;
        result = ResetFile(file, recSize);
    }
    bool waiting = false;
    while (result == kErrorSharingViolation) {
        if (!waiting) NotifyLockWait(LockWaitHint(name, 0), kLockWaitShow);
        waiting = true;
        PauseBeforeRetry();
        result = ResetFile(file, recSize);
    }
    if (waiting) NotifyLockWait({}, kLockWaitClear);
    FileMode = saved;
    return result;
}

}  // namespace kavlen
