/*
 * Carries out file operations with POSIX calls on the host paths that HostPath gives, and turns
 * errno into Windows error numbers. CopyFile and ReplaceFileContents share one course:
 * CreateTempBeside makes a new file next to the target, the bytes go into it, it is closed, and a
 * rename puts it in place. A failure on the way removes the temporary file and leaves the target
 * as it was.
 */
#include "platform/file_system.h"

#include <fcntl.h>
#include <stdio.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <ctime>

#include "platform/host_path.h"
#include "platform/windows_error.h"
#include "platform/write_faults.h"

namespace kavlen {
namespace {

// Reads errno, so it must run before any other call that may change it. ENOENT covers a missing
// file and a missing folder alike, so the path goes along.
int ErrorFor(const std::string& host) {
    return WindowsErrorForPath(errno, host.c_str());
}

int CopyBytes(int in, int out) {
    char buffer[65536];
    for (;;) {
        ssize_t n = read(in, buffer, sizeof buffer);
        if (n < 0) {
            if (errno == EINTR) continue;
            return WindowsErrorFromErrno(errno);
        }
        if (n == 0) return kNoError;
        // Asked once for each block read, not for each write call: 150000 bytes read in full
        // buffers make three blocks, 65536 + 65536 + 18928.
        if (int fault = WriteFaultCheck()) return fault;
        for (ssize_t done = 0; done < n;) {
            ssize_t w = write(out, buffer + done, static_cast<size_t>(n - done));
            if (w < 0) {
                if (errno == EINTR) continue;
                return WindowsErrorFromErrno(errno);
            }
            done += w;
        }
    }
}

}  // namespace

int GetFileInfo(std::string_view programPath, FileInfo* info) {
    *info = FileInfo{};
    std::string host = HostPath(programPath);
    struct stat st;
    // stat follows links, so a link whose target is gone counts as missing, here and in the two
    // functions below.
    if (stat(host.c_str(), &st) != 0) return ErrorFor(host);
    info->isDirectory = S_ISDIR(st.st_mode);
    info->readOnly = (st.st_mode & S_IWUSR) == 0;
    info->size = st.st_size;
    info->modified = st.st_mtime;
    return kNoError;
}

bool FileOrFolderExists(std::string_view programPath) {
    FileInfo info;
    return GetFileInfo(programPath, &info) == kNoError;
}

bool FolderExists(std::string_view programPath) {
    FileInfo info;
    return GetFileInfo(programPath, &info) == kNoError && info.isDirectory;
}

int CreateFolder(std::string_view programPath) {
    std::string host = HostPath(programPath);
    if (mkdir(host.c_str(), 0777) != 0) return ErrorFor(host);
    return kNoError;
}

int RemoveFolder(std::string_view programPath) {
    std::string host = HostPath(programPath);
    if (rmdir(host.c_str()) != 0) return ErrorFor(host);
    return kNoError;
}

int DeleteFile(std::string_view programPath) {
    std::string host = HostPath(programPath);
    if (unlink(host.c_str()) != 0) return ErrorFor(host);
    return kNoError;
}

int MoveFile(std::string_view oldPath, std::string_view newPath) {
    std::string from = HostPath(oldPath);
    std::string to = HostPath(newPath);
    if (renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0)
        return kNoError;
    // EEXIST is about the new name, other errors are put down to the old one. EINVAL and ENOSYS
    // fall through to the plain rename.
    if (errno != EINVAL && errno != ENOSYS) return ErrorFor(errno == EEXIST ? to : from);
    // A file system without the no-replace rename: look first.
    struct stat st;
    if (lstat(to.c_str(), &st) == 0) return kErrorFileExists;
    if (rename(from.c_str(), to.c_str()) != 0) return ErrorFor(from);
    return kNoError;
}

int RenameFileOver(std::string_view oldPath, std::string_view newPath) {
    if (int fault = WriteFaultCheck()) return fault;
    const std::string from = HostPath(oldPath);
    if (rename(from.c_str(), HostPath(newPath).c_str()) != 0) return ErrorFor(from);
    return kNoError;
}

namespace {
// Declared ahead because CopyFile needs it and its body stands further down, after the test hook
// it draws on.
int CreateTempBeside(const std::string& target, mode_t mode, std::string* temp);
}  // namespace

int CopyFile(std::string_view source, std::string_view target, bool failIfExists) {
    std::string from = HostPath(source);
    std::string to = HostPath(target);
    int in = open(from.c_str(), O_RDONLY | O_CLOEXEC);
    if (in < 0) return ErrorFor(from);
    struct stat st;
    // Opening a folder for reading succeeds, so it has to be turned away here.
    if (fstat(in, &st) != 0 || S_ISDIR(st.st_mode)) {
        close(in);
        return kErrorAccessDenied;
    }
    struct stat existing;
    // This look only spares a useless copy; the no-replace rename at the end decides if the target
    // appears meanwhile.
    if (failIfExists && lstat(to.c_str(), &existing) == 0) {
        close(in);
        return kErrorFileExists;
    }
    // Written beside the target under a passing name nobody can foresee,
    // then renamed over it.
    std::string temp;
    int out = CreateTempBeside(to, 0666, &temp);
    if (out < 0) {
        // Taken before close, which may overwrite errno.
        int rc = ErrorFor(to);
        close(in);
        return rc;
    }
    int rc = CopyBytes(in, out);
    close(in);
    if (rc == kNoError) {
        // Set after the last write, since a later write would move the modification time to now.
        struct timespec times[2] = {st.st_atim, st.st_mtim};
        futimens(out, times);
    }
    // Some file systems report a failed write only at close; an earlier error is kept.
    if (close(out) != 0 && rc == kNoError) rc = WindowsErrorFromErrno(errno);
    if (rc == kNoError) {
        int renamed =
            failIfExists ? renameat2(AT_FDCWD, temp.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE)
                         : rename(temp.c_str(), to.c_str());
        if (renamed != 0) rc = WindowsErrorFromErrno(errno);
    }
    if (rc != kNoError) unlink(temp.c_str());
    return rc;
}

std::string (*ReplaceTempSuffixForTest)() = nullptr;

namespace {

// A name nobody can foresee: 16 hex digits from the kernel's random source.
std::string RandomSuffix() {
    if (ReplaceTempSuffixForTest != nullptr) return ReplaceTempSuffixForTest();
    std::uint64_t value = 0;
    if (getrandom(&value, sizeof value, 0) != static_cast<ssize_t>(sizeof value)) {
        struct timespec now {};
        clock_gettime(CLOCK_MONOTONIC, &now);
        value = static_cast<std::uint64_t>(now.tv_nsec) ^
                (static_cast<std::uint64_t>(getpid()) << 32) ^
                reinterpret_cast<std::uintptr_t>(&now);
    }
    // 16 digits and the terminating zero: a value of 255 gives 00000000000000ff.
    char text[17];
    std::snprintf(text, sizeof text, "%016llx", static_cast<unsigned long long>(value));
    return text;
}

// Creates a new file beside `target` under an unforeseeable name: exclusively
// and never through a symbolic link, so that nothing planted under the name
// is opened, followed or overwritten. The descriptor, or -1 with errno.
int CreateTempBeside(const std::string& target, mode_t mode, std::string* temp) {
    for (int attempt = 0; attempt < 64; ++attempt) {
        *temp = target + ".kavlen-new-" + RandomSuffix();
        int fd = open(temp->c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, mode);
        // Only a name already taken is worth another draw; with O_EXCL that includes a link, even
        // a dangling one. Other errors go straight back with open's errno.
        if (fd >= 0 || errno != EEXIST) return fd;
    }
    errno = EEXIST;
    return -1;
}

}  // namespace

int ReplaceFileContents(std::string_view programPath, std::string_view bytes) {
    std::string to = HostPath(programPath);
    struct stat existing;
    const bool keepMode = stat(to.c_str(), &existing) == 0;
    std::string temp;
    // An existing file's permissions are put on the copy before the bytes are;
    // a new file takes the usual mode.
    int out = CreateTempBeside(to, keepMode ? 0600 : 0666, &temp);
    if (out < 0) return ErrorFor(to);
    int rc = kNoError;
    // fchmod sets the bits exactly, where a mode given to open is cut by the umask. Until then the
    // file is at most 0600, open to its owner alone.
    if (keepMode && fchmod(out, existing.st_mode & 07777) != 0) rc = WindowsErrorFromErrno(errno);
    for (std::size_t done = 0; done < bytes.size() && rc == kNoError;) {
        if (int fault = WriteFaultCheck()) {
            rc = fault;
            break;
        }
        ssize_t w = write(out, bytes.data() + done, bytes.size() - done);
        if (w < 0) {
            if (errno != EINTR) rc = WindowsErrorFromErrno(errno);
            continue;
        }
        done += static_cast<std::size_t>(w);
    }
    // The bytes must be on disk before the rename, or a crash could leave the name on a file
    // without its contents.
    if (rc == kNoError && fsync(out) != 0) rc = WindowsErrorFromErrno(errno);
    if (close(out) != 0 && rc == kNoError) rc = WindowsErrorFromErrno(errno);
    // rename replaces the name itself: a link standing there is replaced, not followed.
    if (rc == kNoError && rename(temp.c_str(), to.c_str()) != 0) rc = WindowsErrorFromErrno(errno);
    if (rc != kNoError) unlink(temp.c_str());
    return rc;
}

std::uint32_t DosStampOf(std::time_t time) {
    struct tm t {};
    if (!localtime_r(&time, &t) || t.tm_year < 80) return (1u << 5 | 1u) << 16;
    // Seven bits hold the year, up to 2107; a later one is clamped while month, day and time stay
    // as they are.
    if (t.tm_year > 80 + 127) t.tm_year = 80 + 127;
    std::uint32_t date =
        static_cast<std::uint32_t>((t.tm_year - 80) << 9 | (t.tm_mon + 1) << 5 | t.tm_mday);
    // Five bits hold the seconds, hence the halves: 23:59:59 gives 23 << 11 | 59 << 5 | 29 =
    // 0xBF7D.
    std::uint32_t clock =
        static_cast<std::uint32_t>(t.tm_hour << 11 | t.tm_min << 5 | t.tm_sec / 2);
    return date << 16 | clock;
}

std::string ProgramFileHostPath() {
    char path[4096];
    ssize_t n = readlink("/proc/self/exe", path, sizeof path - 1);
    if (n <= 0) return {};
    // readlink writes no terminating zero, so the length comes from its result.
    return std::string(path, static_cast<size_t>(n));
}

}  // namespace kavlen
