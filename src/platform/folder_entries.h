#pragma once

#include <dirent.h>
#include <sys/types.h>

namespace kavlen {

// Calls `each(name)` for every entry of the open folder `fd` ("." and ".."
// included) until it returns false. The folder is read with getdents64 on
// the descriptor itself, without the fstat and fcntl calls that opendir and
// fdopendir add; `fd` stays open.
template <class Each>
void ForEachFolderEntry(int fd, Each each) {
    alignas(dirent64) char buffer[32768];
    for (;;) {
        const ssize_t got = getdents64(fd, buffer, sizeof buffer);
        if (got <= 0) return;
        for (ssize_t at = 0; at < got;) {
            const auto* entry = reinterpret_cast<const dirent64*>(buffer + at);
            at += entry->d_reclen;
            if (!each(static_cast<const char*>(entry->d_name))) return;
        }
    }
}

}  // namespace kavlen
