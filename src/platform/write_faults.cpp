#include "platform/write_faults.h"

#include <signal.h>
#include <unistd.h>

#include <atomic>

#include "platform/windows_error.h"

namespace kavlen {
namespace {

std::atomic<bool> gCounting{false};
std::atomic<std::int64_t> gCount{0};
std::int64_t gNth = 0;
WriteFault gFault = WriteFault::kNone;

}  // namespace

void SetWriteFault(std::int64_t nth, WriteFault fault) {
    gNth = nth;
    gFault = nth >= 1 ? fault : WriteFault::kNone;
    gCount = 0;
    gCounting = true;
}

std::int64_t WritesCounted() {
    return gCount;
}

int WriteFaultCheck() {
    if (!gCounting.load(std::memory_order_relaxed)) return kNoError;
    const std::int64_t n = ++gCount;
    if (n != gNth || gFault == WriteFault::kNone) return kNoError;
    if (gFault == WriteFault::kKill) {
        kill(getpid(), SIGKILL);
        _exit(137);  // not reached
    }
    return kErrorWriteFault;
}

}  // namespace kavlen
