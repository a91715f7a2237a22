#pragma once
// ExclusiveFile: a lock file that only one station may hold at a time (the
// received-order lines' KVO01<u>.ZAM, later the sent orders, the cash book,
// the batch folder). Holding it is holding the file open exclusively (open
// mode 18); the lock goes with the handle, so it dies with its process.
//
//     ExclusiveFile lock(OrderLockFileName(year));
//     if (!lock.ok()) report lock.error();
//     ... write what the lock guards ...
//     // the destructor closes the file and so releases the lock
//
// The constructor creates a missing file, then waits in the kernel's queue of
// the file while another station holds it (a newcomer queues behind stations
// already waiting, so none starves), showing the lock-wait hint every
// LockWaitTickMs; once it holds the file it waits the installation's lock
// delay (LockRetryDelay) before the caller goes on.

#include <string>
#include <string_view>

#include "platform/file_variable.h"

namespace kavlen {

class ExclusiveFile {
public:
    explicit ExclusiveFile(std::string_view name);
    ~ExclusiveFile();
    ExclusiveFile(const ExclusiveFile&) = delete;
    ExclusiveFile& operator=(const ExclusiveFile&) = delete;

    bool ok() const { return ok_; }
    // Why the file could not be held (empty when ok): the input/output
    // message of the open, file code page.
    const std::string& error() const { return error_; }
    int result() const { return result_; }
    const std::string& name() const { return name_; }
    // The held file (record size 1): some lock files also carry the state of
    // the work they guard, read and written only by their holder.
    FileVar& file() { return file_; }

private:
    FileVar file_;
    std::string name_;
    std::string error_;
    int result_ = 0;
    bool ok_ = false;
};

}  // namespace kavlen
