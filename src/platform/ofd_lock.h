#pragma once
// Open-file-description locks (F_OFD_SETLK, F_OFD_GETLK): they belong to one
// open of a file, conflict with every other open (in this process too), never
// wait, and go when that open is closed.

#include <cstdint>

namespace kavlen {

// Sets (F_RDLCK, F_WRLCK) or clears (F_UNLCK) a lock without waiting; on
// failure errno tells why (EAGAIN: another open holds a conflicting lock).
bool OfdSetLock(int fd, short type, std::uint64_t start, std::uint64_t length);
// True when another open of the file holds a lock over a byte of the range.
bool OfdHeldByOther(int fd, std::uint64_t start, std::uint64_t length);

}  // namespace kavlen
