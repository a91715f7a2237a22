#pragma once
// Whether a station that takes a byte-range lock (or an exclusive open) and
// then reads sees every write another station made before it let go, on the
// file system that holds a path. The DELAY pause after taking a lock exists
// for file systems whose caches lag behind their locks; where they do not,
// the pause only slows every station down.
//
// - Local file systems (ext4, xfs, btrfs, tmpfs, overlay, ...): one page
//   cache for every process; a read after another process's write sees it.
// - NFS: the client revalidates its cache when it takes a lock and writes
//   back before it releases one, unless the mount keeps locks local
//   ("nolock", "local_lock=posix" or "all"): then the pause stays.
// - SMB (cifs): with the default "cache=strict" (and "cache=none") the
//   client caches only under a lease or oplock, which the server breaks
//   before another client's write or lock; "cache=loose" keeps the pause.
// - Anything else (FUSE, 9p, file systems not known here): the pause stays.

#include <cstdint>
#include <string_view>

namespace kavlen {

// True when reads follow locks on the file system of the path (a program
// path; a part that does not exist yet is judged by its nearest existing
// folder). Answered once per file system.
bool ReadsFollowLocks(std::string_view programPath);

// The same for the file system of a device (st_dev of a file on it), as a
// caller that holds an open file of it knows it.
bool ReadsFollowLocksOnDevice(std::uint64_t device);

// What the answer rests on: the file-system type and its mount options, as
// /proc/self/mountinfo gives them.
bool ReadsFollowLocksOn(std::string_view fsType, std::string_view mountOptions);

}  // namespace kavlen
