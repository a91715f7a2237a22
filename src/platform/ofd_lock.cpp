#include "platform/ofd_lock.h"

#include <fcntl.h>

#include <cerrno>

namespace kavlen {
namespace {

struct flock Range(short type, std::uint64_t start, std::uint64_t length) {
    struct flock fl {};
    fl.l_type = type;
    fl.l_whence = SEEK_SET;
    fl.l_start = static_cast<off_t>(start);
    fl.l_len = static_cast<off_t>(length);
    fl.l_pid = 0;  // required by the OFD calls
    return fl;
}

}  // namespace

bool OfdSetLock(int fd, short type, std::uint64_t start, std::uint64_t length) {
    struct flock fl = Range(type, start, length);
    int rc;
    do {
        rc = fcntl(fd, F_OFD_SETLK, &fl);
    } while (rc != 0 && errno == EINTR);
    return rc == 0;
}

bool OfdHeldByOther(int fd, std::uint64_t start, std::uint64_t length) {
    struct flock fl = Range(F_WRLCK, start, length);
    if (fcntl(fd, F_OFD_GETLK, &fl) != 0) return false;
    return fl.l_type != F_UNLCK;
}

}  // namespace kavlen
