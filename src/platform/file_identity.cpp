#include "platform/file_identity.h"

#include <sys/stat.h>

namespace kavlen {

bool HandleStillAtPath(const FileHandle& handle) {
    std::uint64_t device = 0, inode = 0;
    if (!handle.Identity(&device, &inode)) return false;
    struct stat named {};
    if (stat(handle.HostName().c_str(), &named) != 0) return false;
    return named.st_dev == device && named.st_ino == inode;
}

}  // namespace kavlen
