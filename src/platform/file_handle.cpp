#include "platform/file_handle.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <time.h>

#include <algorithm>
#include <cerrno>
#include <map>
#include <mutex>

#include "platform/host_path.h"
#include "platform/ofd_lock.h"
#include "platform/windows_error.h"
#include "platform/write_faults.h"

namespace kavlen {
namespace {

// The reserved bytes of the share modes.
constexpr std::uint64_t kHasRead = kShareLockBase + 0;
constexpr std::uint64_t kHasWrite = kShareLockBase + 1;
constexpr std::uint64_t kDeniesRead = kShareLockBase + 2;
constexpr std::uint64_t kDeniesWrite = kShareLockBase + 3;
// Held shared by every handle that waits for a lock of the file.
constexpr std::uint64_t kWaiting = kShareLockBase + 4;
// Held shared by every open that waits for the sharing to let it in.
constexpr std::uint64_t kOpenWaiting = kShareLockBase + 5;
// A handle that let go of a range this recently, while others wait for it,
// steps back until one of them has it (or this long has passed)...
constexpr auto kCourtesy = std::chrono::milliseconds(20);
// ... once its turn is over: a handle that takes the range again and again,
// each time right after letting go, keeps it for this long before the others
// waiting have theirs. A turn of many short holds spares every hold a hand-over
// to another process, and no waiting station waits longer than the others' turns.
constexpr auto kTurn = std::chrono::milliseconds(2);

bool ValidShare(int share) {
    return share == kShareCompat || share == kShareExclusive || share == kShareDenyWrite ||
           share == kShareDenyRead || share == kShareDenyNone;
}

bool ValidOpenMode(int openMode) {
    return (openMode & kOpenAccessMask) <= kOpenReadWrite &&
           ValidShare(openMode & kOpenShareMask) &&
           (openMode & ~(kOpenAccessMask | kOpenShareMask)) == 0;
}

// Calls `each(first, count)` for every run of neighbouring reserved bytes
// whose bit is set in `bytes` (bit 0: kHasRead ... bit 3: kDeniesWrite).
template <typename Each>
bool ForEachByteRun(unsigned bytes, Each each) {
    for (unsigned b = 0; b < 4;) {
        if (!(bytes & (1u << b))) {
            ++b;
            continue;
        }
        unsigned end = b;
        while (end < 4 && (bytes & (1u << end))) ++end;
        if (!each(kShareLockBase + b, std::uint64_t{end - b})) return false;
        b = end;
    }
    return true;
}

// Takes the share-mode locks of an open and checks them against every other
// open. Neighbouring bytes are locked, and looked at, by one call each.
int TakeShareLocks(int fd, int openMode) {
    int access = openMode & kOpenAccessMask;
    int share = openMode & kOpenShareMask;
    bool hasRead = access != kOpenWrite;
    bool hasWrite = access != kOpenRead;
    bool deniesRead = share == kShareExclusive || share == kShareDenyRead;
    bool deniesWrite = share == kShareExclusive || share == kShareDenyWrite;
    const unsigned own = (hasRead ? 1u : 0u) | (hasWrite ? 2u : 0u) | (deniesRead ? 4u : 0u) |
                         (deniesWrite ? 8u : 0u);
    // The bytes whose holders keep this open out: what it has is denied by
    // the byte two above, what it denies is had by the byte two below.
    const unsigned against = ((own & 3u) << 2) | ((own >> 2) & 3u);
    // An exclusive open for reading and writing has and denies everything:
    // its four bytes are the ones it looks at, so it takes them exclusively,
    // which succeeds only while no other open holds any of them. Announcing
    // and looking are then one call; every other open keeps sharing them and
    // still meets it, at its announcing or at its look.
    if (own == 0xFu && against == 0xFu) {
        if (OfdSetLock(fd, F_WRLCK, kShareLockBase, 4)) return kNoError;
        return errno == EAGAIN || errno == EACCES ? kErrorSharingViolation
                                                  : WindowsErrorFromErrno(errno);
    }
    // First announce, then look: of two opens racing, at least the later one sees the other.
    if (!ForEachByteRun(own, [fd](std::uint64_t first, std::uint64_t count) {
            return OfdSetLock(fd, F_RDLCK, first, count);
        }))
        return errno == EAGAIN || errno == EACCES ? kErrorSharingViolation
                                                  : WindowsErrorFromErrno(errno);
    if (!ForEachByteRun(against, [fd](std::uint64_t first, std::uint64_t count) {
            return !OfdHeldByOther(fd, first, count);
        }))
        return kErrorSharingViolation;
    return kNoError;
}

// The share-mode bytes whose holders keep an open of this mode out: the
// first of them and how many (they lie next to each other).
std::pair<std::uint64_t, std::uint64_t> ConflictBytes(int openMode) {
    const int access = openMode & kOpenAccessMask;
    const int share = openMode & kOpenShareMask;
    std::uint64_t low = kDeniesWrite, high = kHasRead;
    auto add = [&](bool on, std::uint64_t byte) {
        if (!on) return;
        low = std::min(low, byte);
        high = std::max(high, byte);
    };
    add(access != kOpenWrite, kDeniesRead);
    add(access != kOpenRead, kDeniesWrite);
    add(share == kShareExclusive || share == kShareDenyRead, kHasRead);
    add(share == kShareExclusive || share == kShareDenyWrite, kHasWrite);
    if (low > high) return {kDeniesRead, 2};
    return {low, high - low + 1};
}

bool Overlaps(std::uint64_t a, std::uint64_t aLen, std::uint64_t b, std::uint64_t bLen) {
    return a < b + bLen && b < a + aLen;
}

// The open files of the process by descriptor. A descriptor is unique while
// open, so an entry is taken out before its descriptor is closed.
struct OpenFileRegistry {
    std::mutex mutex;
    std::map<int, OpenFileEntry> files;
};

OpenFileRegistry& Registry() {
    static auto* registry = new OpenFileRegistry;  // outlives every static FileHandle
    return *registry;
}

}  // namespace

std::vector<OpenFileEntry> OpenFileList() {
    OpenFileRegistry& registry = Registry();
    std::lock_guard lock(registry.mutex);
    std::vector<OpenFileEntry> list;
    list.reserve(registry.files.size());
    for (const auto& [fd, entry] : registry.files) list.push_back(entry);
    return list;
}

void FileHandle::Register() const {
    OpenFileRegistry& registry = Registry();
    std::lock_guard lock(registry.mutex);
    registry.files[fd_] = OpenFileEntry{fd_, openMode_, host_};
}

void FileHandle::Unregister() const {
    OpenFileRegistry& registry = Registry();
    std::lock_guard lock(registry.mutex);
    registry.files.erase(fd_);
}

FileHandle::~FileHandle() {
    Close();
}

FileHandle::FileHandle(FileHandle&& other) noexcept {
    *this = std::move(other);
}

FileHandle& FileHandle::operator=(FileHandle&& other) noexcept {
    if (this != &other) {
        Close();
        fd_ = std::exchange(other.fd_, -1);
        openMode_ = other.openMode_;
        fdWritable_ = other.fdWritable_;
        sole_ = other.sole_;
        host_ = std::move(other.host_);
        locks_ = std::move(other.locks_);
        sizeKnown_ = other.sizeKnown_;
        knownSize_ = other.knownSize_;
        identityKnown_ = other.identityKnown_;
        device_ = other.device_;
        inode_ = other.inode_;
        other.Reset();
    }
    return *this;
}

void FileHandle::Reset() {
    fd_ = -1;
    openMode_ = 0;
    fdWritable_ = false;
    sole_ = false;
    host_.clear();
    locks_.clear();
    sizeKnown_ = false;
    identityKnown_ = false;
}

int FileHandle::Open(std::string_view programPath, int openMode) {
    // A file the path layer's look found missing from its folder is not
    // opened as well: the open would answer the same.
    const HostLook look = LookUpHostPath(programPath);
    if (look.missing && ValidOpenMode(openMode)) {
        Close();
        return kErrorFileNotFound;
    }
    return OpenHost(look.path, openMode, false);
}

int FileHandle::Create(std::string_view programPath, int openMode) {
    return OpenHostMaking(HostPath(programPath), openMode, Making::kEmptied);
}

int FileHandle::OpenAlways(std::string_view programPath, int openMode) {
    return OpenHostMaking(HostPath(programPath), openMode, Making::kKept);
}

int FileHandle::OpenHost(const std::string& hostPath, int openMode, bool create) {
    return OpenHostMaking(hostPath, openMode, create ? Making::kEmptied : Making::kNone);
}

void (*BeforeFileMadeForTest)(const std::string& hostPath) = nullptr;

int FileHandle::OpenHostMaking(const std::string& hostPath, int openMode, Making making) {
    Close();
    int access = openMode & kOpenAccessMask;
    if (!ValidOpenMode(openMode)) return kErrorInvalidAccess;
    const bool create = making != Making::kNone;
    if (create) access = kOpenReadWrite;
    if (create && BeforeFileMadeForTest != nullptr) BeforeFileMadeForTest(hostPath);

    // The descriptor is opened for reading and writing whenever the file allows
    // it, so that locks of either kind can be taken; the access the caller asked
    // for is enforced here, not by the descriptor.
    int fd = open(hostPath.c_str(), O_RDWR | O_CLOEXEC | (create ? O_CREAT : 0), 0666);
    bool writable = fd >= 0;
    if (fd < 0 && !create && access != kOpenReadWrite &&
        (errno == EACCES || errno == EROFS || errno == EPERM || errno == ETXTBSY ||
         errno == EISDIR)) {
        fd = open(hostPath.c_str(), (access == kOpenRead ? O_RDONLY : O_WRONLY) | O_CLOEXEC);
        writable = access == kOpenWrite;
    }
    if (fd < 0) return WindowsErrorForPath(errno, hostPath.c_str());

    // A folder never opens for writing (EISDIR): only a descriptor opened
    // otherwise, or one whose size matters, is looked at.
    struct stat st {};
    if ((create || !writable) && (fstat(fd, &st) != 0 || S_ISDIR(st.st_mode))) {
        ::close(fd);
        return kErrorAccessDenied;
    }
    // A write-only descriptor cannot hold the shared share-mode locks; such an
    // open (only ever possible on a file we may not read) is not announced.
    bool readable = !(fd >= 0 && !writable && access == kOpenWrite);
    if (readable) {
        if (int rc = TakeShareLocks(
                fd, create ? (kOpenReadWrite | (openMode & kOpenShareMask)) : openMode)) {
            ::close(fd);
            return rc;
        }
    }
    // An empty file is not truncated: on ext4 a truncation to nothing makes
    // the close write the file out at once (and its delete then free and
    // discard its blocks), which a work file made afresh does not need.
    if (making == Making::kEmptied && st.st_size != 0 && ftruncate(fd, 0) != 0) {
        int err = errno;
        ::close(fd);
        return WindowsErrorFromErrno(err);
    }
    fd_ = fd;
    openMode_ = create ? (kOpenReadWrite | (openMode & kOpenShareMask)) : openMode;
    fdWritable_ = writable;
    sole_ = readable && (openMode & kOpenShareMask) == kShareExclusive;
    host_ = hostPath;
    locks_.clear();
    sizeKnown_ = false;
    // The file was looked at above: its identity comes with it.
    identityKnown_ = create || !writable;
    device_ = st.st_dev;
    inode_ = st.st_ino;
    Register();
    return kNoError;
}

void FileHandle::Adopt(int fd, const std::string& hostPath, int openMode, bool writable) {
    fd_ = fd;
    openMode_ = openMode;
    fdWritable_ = writable;
    // Its share-mode locks are taken: an exclusive open is the file's only one.
    sole_ = (openMode & kOpenShareMask) == kShareExclusive;
    host_ = hostPath;
    locks_.clear();
    sizeKnown_ = false;
    identityKnown_ = false;
    Register();
}

int FileHandle::OpenWaiting(std::string_view programPath, int openMode, int wakeMs,
                            const std::function<bool()>& tick) {
    return OpenHostWaiting(HostPath(programPath), openMode, wakeMs, tick);
}

int FileHandle::OpenHostWaiting(const std::string& hostPath, int openMode, int wakeMs,
                                const std::function<bool()>& tick) {
    auto once = [&]() -> int {
        Close();
        const int access = openMode & kOpenAccessMask;
        if (!ValidOpenMode(openMode)) return kErrorInvalidAccess;
        int fd = open(hostPath.c_str(), O_RDWR | O_CLOEXEC);
        if (fd < 0)  // a file we may only read or write: no queue; a folder is refused there
            return OpenHost(hostPath, openMode, false);
        auto dropShareLocks = [fd] { OfdSetLock(fd, F_UNLCK, kShareLockBase, 8); };
        const int share = openMode & kOpenShareMask;
        const bool own[4] = {access != kOpenWrite, access != kOpenRead,
                             share == kShareExclusive || share == kShareDenyRead,
                             share == kShareExclusive || share == kShareDenyWrite};
        // Takes the open's share locks: our own queued bytes become shared locks
        // (a change of our lock, never a gap) and the rest of them are let go.
        // 0: the handle's; 32: nothing held, try again; else the descriptor closed.
        auto attempt = [&](std::uint64_t queued, std::uint64_t count) {
            const int rc = TakeShareLocks(fd, openMode);
            if (rc == kNoError) {
                for (std::uint64_t b = queued; b < queued + count; ++b)
                    if (!own[b - kShareLockBase]) OfdSetLock(fd, F_UNLCK, b, 1);
                Adopt(fd, hostPath, openMode, true);
                return rc;
            }
            dropShareLocks();
            if (rc != kErrorSharingViolation) ::close(fd);
            return rc;
        };
        // No one waits: try at once.
        if (!OfdHeldByOther(fd, kOpenWaiting, 1)) {
            const int rc = attempt(0, 0);
            if (rc != kErrorSharingViolation) return rc;
            if (tick && !tick()) {
                ::close(fd);
                return kErrorSharingViolation;
            }
        }
        const auto [first, count] = ConflictBytes(openMode);
        for (;;) {
            // Queue for the bytes that stand in the way: granted, no other open
            // holds them, and holding them keeps every new conflicting open out
            // while this one takes its own share locks.
            const bool announced = OfdSetLock(fd, F_RDLCK, kOpenWaiting, 1);
            const bool got = OfdWaitLock(fd, F_WRLCK, first, count, wakeMs, tick);
            const int err = errno;
            if (announced) OfdSetLock(fd, F_UNLCK, kOpenWaiting, 1);
            if (!got) {
                dropShareLocks();
                ::close(fd);
                return err == EAGAIN || err == EACCES ? kErrorSharingViolation
                                                      : WindowsErrorFromErrno(err);
            }
            const int rc = attempt(first, count);
            if (rc != kErrorSharingViolation) return rc;
        }
    };
    // The wait holds the file found at the path when it began; another
    // station may meanwhile have put a new file in its place (a rebuilt
    // file renamed over the old one). What was written into the old one
    // would be lost: the open starts again on the file the path names now.
    for (;;) {
        const int rc = once();
        if (rc != kNoError) return rc;
        struct stat held {};
        struct stat named {};
        if (fstat(fd_, &held) == 0 && stat(hostPath.c_str(), &named) == 0 &&
            held.st_dev == named.st_dev && held.st_ino == named.st_ino)
            return rc;
        Close();
    }
}

int FileHandle::Close() {
    if (fd_ < 0) return kErrorInvalidHandle;
    Unregister();
    int rc = ::close(fd_);
    int err = errno;
    Reset();
    return rc == 0 || err == EINTR ? kNoError : WindowsErrorFromErrno(err);
}

int FileHandle::Read(std::int64_t offset, void* buffer, std::size_t count, std::size_t* done) {
    return ReadAt(offset, buffer, count, done, true);
}

int FileHandle::ReadHolding(std::int64_t offset, void* buffer, std::size_t count,
                            std::size_t* done) {
    return ReadAt(offset, buffer, count, done, false);
}

int FileHandle::ReadWaiting(std::int64_t offset, void* buffer, std::size_t count, std::size_t* done,
                            int wakeMs, const std::function<bool()>& tick) {
    int rc = ReadAt(offset, buffer, count, done, true);
    if (rc != kErrorSharingViolation) return rc;
    const auto start = static_cast<std::uint64_t>(offset);
    for (const auto& [p, l] : locks_)
        if (Overlaps(start, count, p, l)) return rc;  // a shared lock would change our own
    if (tick && !tick()) return rc;
    if (!OfdWaitLock(fd_, F_RDLCK, start, count, wakeMs, tick))
        return errno == EAGAIN || errno == EACCES ? kErrorSharingViolation
                                                  : WindowsErrorFromErrno(errno);
    rc = ReadAt(offset, buffer, count, done, false);
    OfdSetLock(fd_, F_UNLCK, start, count);
    return rc;
}

int FileHandle::Write(std::int64_t offset, const void* data, std::size_t count) {
    return WriteAt(offset, data, count, true);
}

int FileHandle::WriteHolding(std::int64_t offset, const void* data, std::size_t count) {
    return WriteAt(offset, data, count, false);
}

int FileHandle::ReadAt(std::int64_t offset, void* buffer, std::size_t count, std::size_t* done,
                       bool checkLocks) {
    *done = 0;
    if (fd_ < 0) return kErrorInvalidHandle;
    if ((openMode_ & kOpenAccessMask) == kOpenWrite) return kErrorAccessDenied;
    if (offset < 0) return kErrorInvalidParameter;
    if (count == 0) return kNoError;
    if (checkLocks && LockedElsewhere(static_cast<std::uint64_t>(offset), count))
        return kErrorSharingViolation;
    auto* out = static_cast<char*>(buffer);
    while (*done < count) {
        ssize_t n = pread(fd_, out + *done, count - *done, offset + static_cast<off_t>(*done));
        if (n < 0) {
            if (errno == EINTR) continue;
            return errno == EIO ? kErrorReadFault : WindowsErrorFromErrno(errno);
        }
        if (n == 0) break;
        *done += static_cast<std::size_t>(n);
    }
    return kNoError;
}

int FileHandle::WriteAt(std::int64_t offset, const void* data, std::size_t count, bool checkLocks) {
    if (fd_ < 0) return kErrorInvalidHandle;
    if ((openMode_ & kOpenAccessMask) == kOpenRead || !fdWritable_) return kErrorAccessDenied;
    if (offset < 0 || static_cast<std::uint64_t>(offset) + count > kShareLockBase)
        return kErrorInvalidParameter;
    if (count == 0) return kNoError;
    if (checkLocks && LockedElsewhere(static_cast<std::uint64_t>(offset), count))
        return kErrorLockViolation;
    if (int fault = WriteFaultCheck()) return fault;
    const auto* in = static_cast<const char*>(data);
    std::size_t written = 0;
    while (written < count) {
        ssize_t n =
            pwrite(fd_, in + written, count - written, offset + static_cast<off_t>(written));
        if (n < 0) {
            if (errno == EINTR) continue;
            sizeKnown_ = false;  // some of it may have been written
            return errno == EIO ? kErrorWriteFault : WindowsErrorFromErrno(errno);
        }
        if (n == 0) {
            sizeKnown_ = false;
            return kErrorDiskWrite;
        }
        written += static_cast<std::size_t>(n);
    }
    knownSize_ = std::max<std::int64_t>(knownSize_, offset + static_cast<std::int64_t>(count));
    return kNoError;
}

int FileHandle::Size(std::int64_t* size) const {
    *size = 0;
    if (fd_ < 0) return kErrorInvalidHandle;
    struct stat st;
    if (fstat(fd_, &st) != 0) return WindowsErrorFromErrno(errno);
    *size = st.st_size;
    knownSize_ = st.st_size;
    sizeKnown_ = true;
    device_ = st.st_dev;
    inode_ = st.st_ino;
    identityKnown_ = true;
    return kNoError;
}

int FileHandle::SizeHolding(std::int64_t* size) {
    if (fd_ < 0 || !sizeKnown_) return Size(size);
    *size = knownSize_;
    return kNoError;
}

bool FileHandle::Identity(std::uint64_t* device, std::uint64_t* inode) const {
    if (fd_ < 0) return false;
    if (!identityKnown_) {
        struct stat st;
        if (fstat(fd_, &st) != 0) return false;
        device_ = st.st_dev;
        inode_ = st.st_ino;
        identityKnown_ = true;
    }
    *device = device_;
    *inode = inode_;
    return true;
}

int FileHandle::Truncate(std::int64_t size) {
    if (fd_ < 0) return kErrorInvalidHandle;
    if ((openMode_ & kOpenAccessMask) == kOpenRead || !fdWritable_) return kErrorAccessDenied;
    if (size < 0) return kErrorInvalidParameter;
    if (ftruncate(fd_, size) != 0) {
        sizeKnown_ = false;
        return WindowsErrorFromErrno(errno);
    }
    knownSize_ = size;
    return kNoError;
}

int FileHandle::Lock(std::uint64_t position, std::uint64_t length) {
    if (fd_ < 0) return kErrorInvalidHandle;
    if (length == 0) return kNoError;  // an empty range has nothing to lock
    if (position >= kShareLockBase || length > kShareLockBase - position)
        return kErrorInvalidParameter;
    for (const auto& [p, l] : locks_)
        if (Overlaps(position, length, p, l)) return kErrorLockViolation;
    if (!fdWritable_) return kErrorAccessDenied;
    if (!OfdSetLock(fd_, F_WRLCK, position, length))
        return errno == EAGAIN || errno == EACCES ? kErrorLockViolation
                                                  : WindowsErrorFromErrno(errno);
    locks_.emplace_back(position, length);
    return kNoError;
}

int FileHandle::LockWaiting(std::uint64_t position, std::uint64_t length, int wakeMs,
                            const std::function<bool()>& tick) {
    if (fd_ < 0) return kErrorInvalidHandle;
    if (length == 0) return kNoError;
    if (position >= kShareLockBase || length > kShareLockBase - position)
        return kErrorInvalidParameter;
    for (const auto& [p, l] : locks_)
        if (Overlaps(position, length, p, l)) return kErrorLockViolation;
    if (!fdWritable_) return kErrorAccessDenied;

    const auto now = std::chrono::steady_clock::now();
    const bool justReleased =
        releasedAt_ == position && releasedLength_ == length && now - releasedTime_ < kCourtesy;
    if (!justReleased) turnStart_ = now;
    if (justReleased && now - turnStart_ >= kTurn && OfdHeldByOther(fd_, kWaiting, 1)) {
        // Others wait: one of them is woken by our release; let it take the range.
        while (std::chrono::steady_clock::now() - now < kCourtesy &&
               !OfdHeldByOther(fd_, position, length) && OfdHeldByOther(fd_, kWaiting, 1)) {
            struct timespec pause {
                0, 50000L
            };
            nanosleep(&pause, nullptr);
        }
    } else if (OfdSetLock(fd_, F_WRLCK, position, length)) {
        locks_.emplace_back(position, length);
        return kNoError;
    } else if (errno != EAGAIN && errno != EACCES) {
        return WindowsErrorFromErrno(errno);
    }

    if (tick && !tick()) return kErrorLockViolation;
    const bool announced = OfdSetLock(fd_, F_RDLCK, kWaiting, 1);
    const bool got = OfdWaitLock(fd_, F_WRLCK, position, length, wakeMs, tick);
    const int err = errno;
    if (announced) OfdSetLock(fd_, F_UNLCK, kWaiting, 1);
    if (!got)
        return err == EAGAIN || err == EACCES ? kErrorLockViolation : WindowsErrorFromErrno(err);
    turnStart_ = std::chrono::steady_clock::now();  // a new turn after the wait
    locks_.emplace_back(position, length);
    return kNoError;
}

int FileHandle::Unlock(std::uint64_t position, std::uint64_t length) {
    if (fd_ < 0) return kErrorInvalidHandle;
    for (auto it = locks_.begin(); it != locks_.end(); ++it) {
        if (it->first == position && it->second == length) {
            if (!OfdSetLock(fd_, F_UNLCK, position, length)) return WindowsErrorFromErrno(errno);
            locks_.erase(it);
            releasedAt_ = position;
            releasedLength_ = length;
            releasedTime_ = std::chrono::steady_clock::now();
            return kNoError;
        }
    }
    return length == 0 ? kNoError : kErrorNotLocked;
}

bool FileHandle::HoldsLockOver(std::uint64_t position, std::uint64_t length) const {
    for (const auto& [p, l] : locks_)
        if (position >= p && length <= l && position - p <= l - length) return true;
    return false;
}

bool FileHandle::LockedElsewhere(std::uint64_t position, std::uint64_t length) const {
    if (fd_ < 0 || length == 0 || position >= kShareLockBase || sole_) return false;
    if (length > kShareLockBase - position) length = kShareLockBase - position;
    // A range inside one this handle holds needs no question to the kernel:
    // the held lock is exclusive, so while it stands no other open (of this
    // process or another station) can hold a lock over any of its bytes, and
    // the kernel's answer could only be "free". Ranges reaching outside the
    // held locks are asked about as ever.
    if (HoldsLockOver(position, length)) return false;
    return OfdHeldByOther(fd_, position, length);
}

}  // namespace kavlen
