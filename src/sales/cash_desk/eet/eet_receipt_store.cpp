/*
 * Keeps EET receipts in a file of fixed-size records, searched from the start by key. Each
 * operation opens the file through LockedStore, scans it and, for a change, writes one record
 * before the lock goes, so no other user of the lock can come between search and write. Results
 * are 0 or a Windows error number.
 */
#include "sales/cash_desk/eet/eet_receipt_store.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "platform/ofd_lock.h"
#include "platform/windows_error.h"

namespace kavlen {

namespace {

// Far beyond the records, so the lock covers no data; it only excludes programs that lock this
// same byte.
constexpr std::uint64_t kLockByte = (std::uint64_t{1} << 62) + 0x100;
constexpr off_t kRecord = sizeof(EetReceiptRecord);

class LockedStore {
public:
    LockedStore(const std::string& path, bool write, const EetStoreWaitTick& tick) {
        fd_ = ::open(path.c_str(), write ? (O_RDWR | O_CREAT | O_CLOEXEC) : (O_RDONLY | O_CLOEXEC),
                     0666);
        if (fd_ < 0) {
            // Only a reader can get -1, as a writer creates the file; Find and ReadAll treat it as
            // an empty store without error.
            error_ = errno == ENOENT && !write ? -1 : WindowsErrorFromErrno(errno);
            return;
        }
        auto keepWaiting = [&tick] { return tick ? tick() : true; };
        if (!OfdWaitLock(fd_, write ? F_WRLCK : F_RDLCK, kLockByte, 1, 50, keepWaiting)) {
            // The Windows sharing violation, reported when the lock was not obtained. Setting fd_
            // to -1 keeps the destructor from closing the descriptor twice.
            error_ = 32;
            ::close(fd_);
            fd_ = -1;
        }
    }
    ~LockedStore() {
        if (fd_ >= 0) ::close(fd_);  // the lock goes with the open
    }
    LockedStore(const LockedStore&) = delete;
    LockedStore& operator=(const LockedStore&) = delete;

    int fd() const { return fd_; }
    // 0 opened, -1 no file (readers), else a Windows error number.
    int error() const { return error_; }

    // Calls visit(record, offset) for each whole record until it answers true.
    int Scan(const std::function<bool(const EetReceiptRecord&, off_t)>& visit) const {
        EetReceiptRecord buffer[256];
        off_t offset = 0;
        for (;;) {
            ssize_t got = ::pread(fd_, buffer, sizeof buffer, offset);
            if (got < 0) return WindowsErrorFromErrno(errno);
            std::size_t whole = static_cast<std::size_t>(got) / sizeof(EetReceiptRecord);
            for (std::size_t i = 0; i < whole; ++i)
                if (visit(buffer[i], offset + static_cast<off_t>(i) * kRecord)) return 0;
            // A short read is taken as the end of the file, and an incomplete record there is
            // never visited. A full buffer holds exactly 256 records, so the next read starts on a
            // record boundary.
            if (static_cast<std::size_t>(got) < sizeof buffer) return 0;
            offset += got;
        }
    }

private:
    int fd_ = -1;
    int error_ = 0;
};

EetReceipt FromRecord(const EetReceiptRecord& r) {
    return EetReceipt{r.key, r.dateText.Str(), r.bkp.Str(), r.fik.Str()};
}

int WriteRecord(int fd, const EetReceiptRecord& record, off_t offset) {
    ssize_t put = ::pwrite(fd, &record, sizeof record, offset);
    if (put < 0) return WindowsErrorFromErrno(errno);
    if (put != static_cast<ssize_t>(sizeof record)) return 29;  // write fault
    return 0;
}

}  // namespace

std::optional<EetReceipt> TRecFile::Find(std::int32_t key, int* error) const {
    if (error) *error = 0;
    LockedStore store(path_, false, tick_);
    if (store.error() != 0) {
        if (error && store.error() > 0) *error = store.error();
        return std::nullopt;
    }
    std::optional<EetReceipt> found;
    int result = store.Scan([&](const EetReceiptRecord& r, off_t) {
        if (r.key != key) return false;
        found = FromRecord(r);
        return true;
    });
    if (error) *error = result;
    return found;
}

std::vector<EetReceipt> TRecFile::ReadAll(int* error) const {
    if (error) *error = 0;
    std::vector<EetReceipt> all;
    LockedStore store(path_, false, tick_);
    if (store.error() != 0) {
        if (error && store.error() > 0) *error = store.error();
        return all;
    }
    int result = store.Scan([&](const EetReceiptRecord& r, off_t) {
        all.push_back(FromRecord(r));
        return false;
    });
    if (error) *error = result;
    return all;
}

// A result of 0 with added false means the key was already there; the stored receipt is then left
// as it is.
int TRecFile::AddIfAbsent(const EetReceipt& receipt, bool& added) {
    added = false;
    LockedStore store(path_, true, tick_);
    if (store.error() != 0) return store.error();
    bool present = false;
    off_t end = 0;
    int result = store.Scan([&](const EetReceiptRecord& r, off_t offset) {
        // Ends up just behind the last whole record, or at 0 for an empty file: after three
        // records it is 3 * kRecord. An incomplete tail is therefore overwritten, and the new
        // record stays aligned.
        end = offset + kRecord;
        present = r.key == receipt.key;
        return present;
    });
    if (result != 0 || present) return result;
    EetReceiptRecord record{};
    record.key = receipt.key;
    record.dateText.Assign(receipt.dateText, true);
    record.bkp.Assign(receipt.bkp, true);
    record.fik.Assign(receipt.fik, true);
    result = WriteRecord(store.fd(), record, end);
    added = result == 0;
    return result;
}

// Rewrites the first record with the key in place. A result of 0 with found false means there is
// no such key; after a failed write found is false too, so look at the result first.
int TRecFile::Update(std::int32_t key, const std::string& bkp, const std::string& fik,
                     bool& found) {
    found = false;
    LockedStore store(path_, true, tick_);
    if (store.error() != 0) return store.error();
    EetReceiptRecord record{};
    off_t at = -1;
    int result = store.Scan([&](const EetReceiptRecord& r, off_t offset) {
        if (r.key != key) return false;
        // The whole record is copied so that the key and date text are written back unchanged.
        record = r;
        at = offset;
        return true;
    });
    if (result != 0 || at < 0) return result;
    record.bkp.Assign(bkp, true);
    record.fik.Assign(fik, true);
    result = WriteRecord(store.fd(), record, at);
    found = result == 0;
    return result;
}

}  // namespace kavlen
