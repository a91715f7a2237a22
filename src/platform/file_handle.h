#pragma once
// An open file of ours: opened by its program path, read and written at an
// offset in whole blocks (pread/pwrite), with the Windows share modes and
// byte-range locks of the platform the program was made for.
//
// Share modes. An open mode holds the access in its low two bits (0 read,
// 1 write, 2 read and write) and the sharing in bits 4 to 6: 0x10 exclusive,
// 0x20 deny others writing, 0x30 deny others reading, 0x40 deny nothing; 0x00
// (compatibility) shares reading and writing, as the runtime's Reset and
// Rewrite of the original platform open it. So 66 (0x42) is read/write
// deny-none, the program-wide mode, and 18 (0x12) is read/write exclusive, the
// test of whether anyone has a file open.
// An open that conflicts with another open of the file (in this process or in
// another) fails at once with 32, sharing violation.
//
// The modes are kept with open-file-description locks on four reserved bytes
// at 2^62, far beyond any record: each open holds a shared lock on the byte of
// every access it has and of every access it denies, and then checks the
// opposite bytes for anyone else's lock. Two opens racing each other may both
// fail with 32; neither can pass the other unseen.
//
// Byte-range locks (Lock/Unlock) are exclusive open-file-description locks:
// they belong to this handle, never wait, conflict with every other handle
// (also in the same process) and go when the handle closes. As on the original
// platform a handle cannot lock a range overlapping one it holds, and unlocks
// exactly a range it locked. Read honours the locks of other handles and
// fails with 32 over a locked byte; Write fails with 33.
//
// Every result is 0 or a Windows error number (platform/windows_error.h).

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace kavlen {

inline constexpr int kOpenRead = 0x00;
inline constexpr int kOpenWrite = 0x01;
inline constexpr int kOpenReadWrite = 0x02;
inline constexpr int kShareCompat = 0x00;
inline constexpr int kShareExclusive = 0x10;
inline constexpr int kShareDenyWrite = 0x20;
inline constexpr int kShareDenyRead = 0x30;
inline constexpr int kShareDenyNone = 0x40;
inline constexpr int kOpenAccessMask = 0x03;
inline constexpr int kOpenShareMask = 0x70;

// Locks may cover bytes below this offset only; the bytes from here on keep the share modes.
inline constexpr std::uint64_t kShareLockBase = std::uint64_t{1} << 62;

// A file some FileHandle of this process holds open at the moment.
struct OpenFileEntry {
    int descriptor = -1;
    int openMode = 0;
    std::string hostName;
};
// Every open FileHandle of the process, by descriptor; safe from any thread.
std::vector<OpenFileEntry> OpenFileList();

// Tests only: when set, runs just before a FileHandle makes a file (Create,
// OpenAlways), with its host path, so that a test can hold a station between
// its look for a file and the making of it.
extern void (*BeforeFileMadeForTest)(const std::string& hostPath);

class FileHandle {
public:
    FileHandle() = default;
    ~FileHandle();
    FileHandle(FileHandle&& other) noexcept;
    FileHandle& operator=(FileHandle&& other) noexcept;
    FileHandle(const FileHandle&) = delete;
    FileHandle& operator=(const FileHandle&) = delete;

    // Opens an existing file by its program path (see platform/host_path.h).
    int Open(std::string_view programPath, int openMode);
    // Creates the file, or empties an existing one once the sharing allows it.
    int Create(std::string_view programPath, int openMode);
    // Opens the file, making it empty when it is not there, in one step: a
    // file another station made (and filled) after this one found it missing
    // is opened as it stands, never emptied. Opened for reading and writing.
    int OpenAlways(std::string_view programPath, int openMode);
    // Open (create false) or Create for a path on this machine.
    int OpenHost(const std::string& hostPath, int openMode, bool create);
    // Open, waiting while other opens of the file keep this one out: the
    // handle waits in the kernel's queue of the share-mode bytes that stand
    // in its way and is let in the moment the last of those opens closes;
    // while others wait, a new open queues behind them instead of passing.
    // `tick` runs after the first refusal and then every `wakeMs`
    // milliseconds of waiting; when it answers false the open gives up with 32.
    int OpenWaiting(std::string_view programPath, int openMode, int wakeMs,
                    const std::function<bool()>& tick);
    int OpenHostWaiting(const std::string& hostPath, int openMode, int wakeMs,
                        const std::function<bool()>& tick);
    // Closes; every lock of the handle goes with it. Closing a closed handle gives 6.
    int Close();
    bool IsOpen() const { return fd_ >= 0; }

    // Reads up to `count` bytes at `offset`; *done is what was read (less at the end).
    int Read(std::int64_t offset, void* buffer, std::size_t count, std::size_t* done);
    // Writes all `count` bytes at `offset`, growing the file as needed.
    int Write(std::int64_t offset, const void* data, std::size_t count);
    // Read and Write without asking for other handles' locks first, for a
    // caller that holds the lock which keeps every other handle's locks off
    // the range (the update lock of a record file).
    int ReadHolding(std::int64_t offset, void* buffer, std::size_t count, std::size_t* done);
    // Read, waiting while another handle locks bytes of the range: in the
    // kernel's queue for a shared lock of the range, granted the moment no
    // other handle holds a lock over it; read under it, then let go. `tick`
    // runs after the first refusal and every `wakeMs` milliseconds of
    // waiting; when it answers false the read gives up with 32. A handle
    // that holds a lock of its own over the range gets 32 as from Read.
    int ReadWaiting(std::int64_t offset, void* buffer, std::size_t count, std::size_t* done,
                    int wakeMs, const std::function<bool()>& tick);
    int WriteHolding(std::int64_t offset, const void* data, std::size_t count);
    int Size(std::int64_t* size) const;
    // The size the last Size() of this handle found, grown by the handle's
    // own writes since and cut by its Truncate: Size() without a question to
    // the kernel, for a caller that holds the lock which keeps every other
    // writer from changing the file's size (the update lock of a record file)
    // and has asked Size() once under it. A handle that has not asked since
    // it opened (or since a write of its failed) asks.
    int SizeHolding(std::int64_t* size);
    int Truncate(std::int64_t size);

    int Lock(std::uint64_t position, std::uint64_t length);
    // Lock, waiting for it fairly: a handle that cannot have the range at
    // once says so (a shared lock on a reserved byte) and waits in the
    // kernel's queue, which grants the range the moment its holder lets go;
    // a handle that let go of the range a moment ago and sees others waiting
    // lets one of them have it first, once it has had the range for a short
    // turn of such holds. `tick` runs after the first failed
    // attempt and then every `wakeMs` milliseconds of waiting; when it
    // answers false the wait ends with 33.
    int LockWaiting(std::uint64_t position, std::uint64_t length, int wakeMs,
                    const std::function<bool()>& tick);
    int Unlock(std::uint64_t position, std::uint64_t length);
    // True when another handle holds a lock over a byte of the range.
    bool LockedElsewhere(std::uint64_t position, std::uint64_t length) const;

    int OpenMode() const { return openMode_; }
    const std::string& HostName() const { return host_; }
    int Descriptor() const { return fd_; }
    // The device and inode of the open file; false when the handle is closed
    // or the system cannot say. An open file keeps them while it is open, so
    // they are asked for once per open.
    bool Identity(std::uint64_t* device, std::uint64_t* inode) const;

private:
    enum class Making { kNone, kEmptied, kKept };
    int OpenHostMaking(const std::string& hostPath, int openMode, Making making);
    void Reset();
    // Enters the open descriptor in the list of open files, or takes it out.
    void Register() const;
    void Unregister() const;
    // Makes the open descriptor this handle's (its share-mode locks taken).
    void Adopt(int fd, const std::string& hostPath, int openMode, bool writable);
    int ReadAt(std::int64_t offset, void* buffer, std::size_t count, std::size_t* done,
               bool checkLocks);
    int WriteAt(std::int64_t offset, const void* data, std::size_t count, bool checkLocks);
    // True when one lock this handle holds covers the whole range.
    bool HoldsLockOver(std::uint64_t position, std::uint64_t length) const;

    int fd_ = -1;
    int openMode_ = 0;
    bool fdWritable_ = false;
    // Opened exclusively with its share-mode locks taken: while it is open no
    // other open of the file exists, so none can hold a lock of its bytes.
    bool sole_ = false;
    std::string host_;
    std::vector<std::pair<std::uint64_t, std::uint64_t>> locks_;  // position, length
    // The range let go of last, and when.
    std::uint64_t releasedAt_ = 0;
    std::uint64_t releasedLength_ = 0;
    std::chrono::steady_clock::time_point releasedTime_{};
    // When this handle's turn with that range began (LockWaiting).
    std::chrono::steady_clock::time_point turnStart_{};
    // The size as Size() found it and the handle's own writes grew it since.
    mutable bool sizeKnown_ = false;
    mutable std::int64_t knownSize_ = 0;
    // Identity's answer for the open file, once asked.
    mutable bool identityKnown_ = false;
    mutable std::uint64_t device_ = 0;
    mutable std::uint64_t inode_ = 0;
};

}  // namespace kavlen
