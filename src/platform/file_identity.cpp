#include "platform/file_identity.h"

#include <sys/stat.h>

namespace kavlen {

bool HandleStillAtPath(const FileHandle& handle) {
    if (!handle.IsOpen()) return false;
    struct stat open {};
    struct stat named {};
    if (fstat(handle.Descriptor(), &open) != 0) return false;
    if (stat(handle.HostName().c_str(), &named) != 0) return false;
    return open.st_dev == named.st_dev && open.st_ino == named.st_ino;
}

}  // namespace kavlen
