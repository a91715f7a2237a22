#pragma once
// The exclusive open with which the stations take turns on a shared file (the
// documents' update lock file and their index file): open mode 18, reading
// and writing with no other open allowed. A station that meets the file open
// elsewhere shows the lock-wait hint and waits in the kernel's queue of the
// file until the other open closes, for as long as it takes; while stations
// wait, a newcomer queues behind them, so no station starves. The lock is the open itself: it ends
// with the handle, so it dies with its process.

#include <cstdint>
#include <string_view>

#include "platform/file_variable.h"

namespace kavlen {

// Opens the existing file `name` exclusively, waiting as above; with `create`
// a missing file is created first. Returns the last input/output result
// (0 on success); the program-wide open mode is restored. With `hostPath`
// (where an earlier open found the file) it is opened there, without a new
// look for the name, unless it is no longer there.
int OpenExclusiveWaiting(FileVar& file, std::string_view name, std::uint32_t recSize, bool create,
                         const std::string& hostPath = {});

}  // namespace kavlen
