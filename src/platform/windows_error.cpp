#include "platform/windows_error.h"

#include <sys/stat.h>

#include <cerrno>
#include <string>

namespace kavlen {

int WindowsErrorFromErrno(int err) {
    switch (err) {
        case 0:
            return kNoError;
        case ENOENT:
            return kErrorFileNotFound;
        case ENOTDIR:
        case ENAMETOOLONG:
        case ELOOP:
            return kErrorPathNotFound;
        case EMFILE:
        case ENFILE:
            return kErrorTooManyOpenFiles;
        case EACCES:
        case EPERM:
        case EISDIR:
        case ENOTEMPTY:
        case EBUSY:
            return kErrorAccessDenied;
        case EBADF:
            return kErrorInvalidHandle;
        case ENOMEM:
            return kErrorNotEnoughMemory;
        case ENODEV:
        case ENXIO:
            return kErrorInvalidDrive;
        case EXDEV:
            return kErrorNotSameDevice;
        case EROFS:
            return kErrorWriteProtect;
        case ETXTBSY:
            return kErrorSharingViolation;
        case EAGAIN:
        case EDEADLK:
        case ENOLCK:
            return kErrorLockViolation;
        case EEXIST:
            return kErrorFileExists;
        case EINVAL:
        case EOVERFLOW:
        case EFBIG:
            return kErrorInvalidParameter;
        case ENOSPC:
        case EDQUOT:
            return kErrorDiskWrite;
        default:
            return kErrorGeneralFailure;
    }
}

int WindowsErrorForPath(int err, const char* hostPath) {
    if (err != ENOENT) return WindowsErrorFromErrno(err);
    std::string folder(hostPath);
    while (folder.size() > 1 && folder.back() == '/') folder.pop_back();
    auto slash = folder.rfind('/');
    if (slash == std::string::npos) return kErrorFileNotFound;  // in the current directory
    folder.resize(slash == 0 ? 1 : slash);
    struct stat st;
    if (stat(folder.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) return kErrorPathNotFound;
    return kErrorFileNotFound;
}

}  // namespace kavlen
