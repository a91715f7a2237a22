#pragma once
// Open-file-description locks (F_OFD_SETLK, F_OFD_GETLK): they belong to one
// open of a file, conflict with every other open (in this process too), never
// wait, and go when that open is closed.

#include <cstdint>
#include <functional>

namespace kavlen {

// Sets (F_RDLCK, F_WRLCK) or clears (F_UNLCK) a lock without waiting; on
// failure errno tells why (EAGAIN: another open holds a conflicting lock).
bool OfdSetLock(int fd, short type, std::uint64_t start, std::uint64_t length);
// True when another open of the file holds a lock over a byte of the range.
bool OfdHeldByOther(int fd, std::uint64_t start, std::uint64_t length);
// Sets the lock waiting in the kernel's queue of the range (F_OFD_SETLKW):
// it is granted the moment the holder lets go. Every `wakeMs` milliseconds
// of waiting `tick` runs (hints, windows); when it answers false the wait
// ends with errno EAGAIN. False with errno on failure.
bool OfdWaitLock(int fd, short type, std::uint64_t start, std::uint64_t length, int wakeMs,
                 const std::function<bool()>& tick);

}  // namespace kavlen
