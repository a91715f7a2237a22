#pragma once
// Appends to a shared record file without a header: a station takes the
// exclusive lock of a reserved byte far beyond any record, reads the record
// count and writes the new record there, so two stations appending at once
// never take one record number. The lock waits (showing the lock-wait hint)
// while another station holds it.
//
//     file.Reopen();
//     {
//         AppendLock lock(file);
//         const std::int32_t n = file.FileSize();
//         file.WriteRecAt(n, &record);
//     }

#include <cstdint>
#include <string>

#include "base/storage/std_file.h"

namespace kavlen {

class AppendLock {
public:
    // Holds the lock from construction to destruction (the file stays open meanwhile).
    explicit AppendLock(TStdFile& file);
    ~AppendLock();
    AppendLock(const AppendLock&) = delete;
    AppendLock& operator=(const AppendLock&) = delete;
    bool Locked() const { return locked_; }

private:
    int fd_;
    bool locked_ = false;
};

// Creates the file empty when it is missing; an existing file is never
// truncated (another station may be creating or filling it at this moment).
void EnsureSharedFile(const std::string& path);

}  // namespace kavlen
