#include "platform/run_folder.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <string_view>
#include <utility>

#include "platform/folder_entries.h"
#include "platform/ofd_lock.h"
#include "platform/windows_error.h"

namespace kavlen {
namespace {

bool LockWhole(int fd) {
    return OfdSetLock(fd, F_WRLCK, 0, 1);
}

std::string ParentOf(const std::string& path) {
    auto slash = path.find_last_of('/');
    if (slash == std::string::npos) return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

std::string NameOf(const std::string& path) {
    auto slash = path.find_last_of('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// Erases the non-folder entries of the open folder and closes it.
void EraseEntriesAndClose(int fd) {
    ForEachFolderEntry(fd, [fd](const char* name) {
        const std::string_view entry = name;
        if (entry != "." && entry != "..")
            unlinkat(fd, name, 0);  // fails, as it should, for a folder
        return true;
    });
    close(fd);
}

// Erases the non-folder entries of a folder of an open folder, then the folder.
void WipeAt(int parentFd, const std::string& name) {
    int fd = openat(parentFd, name.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0) return;
    EraseEntriesAndClose(fd);
    unlinkat(parentFd, name.c_str(), AT_REMOVEDIR);
}

}  // namespace

RunFolderLock& RunFolderLock::operator=(RunFolderLock&& other) noexcept {
    if (this != &other) {
        Release();
        fd_ = std::exchange(other.fd_, -1);
    }
    return *this;
}

void RunFolderLock::Release() {
    if (fd_ >= 0) close(fd_);
    fd_ = -1;
}

int CreateRunFolder(const std::string& hostPath, RunFolderLock& lock) {
    lock.Release();
    if (mkdir(hostPath.c_str(), 0700) != 0)
        return errno == EEXIST ? kErrorFileExists : WindowsErrorForPath(errno, hostPath.c_str());
    int dirFd = open(hostPath.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (dirFd < 0) return kErrorFileExists;  // replaced under our hands
    int fd =
        openat(dirFd, kRunMarkerName, O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    close(dirFd);
    if (fd < 0) return kErrorFileExists;
    // Another start may have taken the marker's lock between its creation and
    // ours to wipe the folder: then the marker is gone, and the name with it.
    struct stat st;
    if (!LockWhole(fd) || fstat(fd, &st) != 0 || st.st_nlink == 0) {
        close(fd);
        return kErrorFileExists;
    }
    lock.fd_ = fd;
    return kNoError;
}

bool WipeAbandonedRunFolder(const std::string& hostPath) {
    std::string parent = ParentOf(hostPath);
    std::string name = NameOf(hostPath);
    int parentFd = open(parent.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (parentFd < 0) return false;
    bool wiped = false;
    int dirFd = openat(parentFd, name.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    struct stat st;
    if (dirFd >= 0 && fstat(dirFd, &st) == 0 && st.st_uid == geteuid()) {
        int marker = openat(dirFd, kRunMarkerName, O_RDWR | O_NOFOLLOW | O_CLOEXEC);
        struct stat ms;
        if (marker >= 0 && fstat(marker, &ms) == 0 && S_ISREG(ms.st_mode) &&
            ms.st_uid == geteuid() && LockWhole(marker)) {
            // The run is gone and the folder is ours while we hold its lock.
            WipeAt(parentFd, name);
            wiped = true;
        }
        if (marker >= 0) close(marker);
    }
    if (dirFd >= 0) close(dirFd);
    close(parentFd);
    return wiped;
}

void WipeFolderNoFollow(const std::string& hostPath) {
    std::string path = hostPath;
    while (path.size() > 1 && path.back() == '/') path.pop_back();
    if (NameOf(path).empty()) return;
    // O_NOFOLLOW keeps the last part from being a link, as an openat on the
    // parent would; rmdir never follows one either.
    int fd = open(path.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0) return;
    EraseEntriesAndClose(fd);
    rmdir(path.c_str());
}

int EnsurePrivateFolder(const std::string& hostPath) {
    struct stat st;
    if (lstat(hostPath.c_str(), &st) != 0) {
        std::error_code ec;
        std::filesystem::create_directories(ParentOf(hostPath), ec);
        if (mkdir(hostPath.c_str(), 0700) != 0 && errno != EEXIST)
            return WindowsErrorForPath(errno, hostPath.c_str());
        if (lstat(hostPath.c_str(), &st) != 0) return WindowsErrorForPath(errno, hostPath.c_str());
    }
    if (S_ISLNK(st.st_mode) && stat(hostPath.c_str(), &st) != 0) return kErrorPathNotFound;
    if (!S_ISDIR(st.st_mode)) return kErrorPathNotFound;
    if (st.st_uid != geteuid() || (st.st_mode & (S_IWGRP | S_IWOTH)) != 0)
        return kErrorAccessDenied;
    return kNoError;
}

}  // namespace kavlen
