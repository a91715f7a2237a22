#pragma once
// ExclusiveFile: one station at a time. The constructor opens (creating it
// when missing) a small lock file and takes a lock on its first byte, waiting
// fairly in the kernel's queue while another station holds it; the waiting
// hint names the file every 100 ms until the lock is granted. The destructor
// lets go. A station that dies loses the lock with its handle.
//
//     ExclusiveFile guard(folder + "\\KAVLEN.LCK");
//     if (!guard.ok()) { ShowError(guard.error()); return; }
//     ... choose, check and write while no other station does ...

#include <string>
#include <string_view>

#include "platform/file_handle.h"

namespace kavlen {

class ExclusiveFile {
public:
    explicit ExclusiveFile(std::string_view path);
    ~ExclusiveFile();
    ExclusiveFile(const ExclusiveFile&) = delete;
    ExclusiveFile& operator=(const ExclusiveFile&) = delete;

    bool ok() const { return ok_; }
    // Why the lock could not be taken (empty when it was).
    const std::string& error() const { return error_; }

private:
    FileHandle handle_;
    bool ok_ = false;
    std::string error_;
};

}  // namespace kavlen
