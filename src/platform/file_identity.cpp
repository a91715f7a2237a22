/*
 * Compares files by device and inode number instead of by name, looking the paths up anew on each
 * call.
 */
#include "platform/file_identity.h"

#include <sys/stat.h>

#include "platform/host_path.h"

namespace kavlen {

bool HandleStillAtPath(const FileHandle& handle) {
    std::uint64_t device = 0, inode = 0;
    if (!handle.Identity(&device, &inode)) return false;
    struct stat named {};
    if (stat(handle.HostName().c_str(), &named) != 0) return false;
    return named.st_dev == device && named.st_ino == inode;
}

bool SameExistingFile(std::string_view programPathA, std::string_view programPathB) {
    struct stat a {
    }, b{};
    if (stat(HostPath(programPathA).c_str(), &a) != 0 ||
        stat(HostPath(programPathB).c_str(), &b) != 0)
        return false;
    // Inode numbers are unique only within one device, so both numbers must agree.
    return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

}  // namespace kavlen
