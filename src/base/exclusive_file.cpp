/*
 * Opens a file and locks its first byte for the life of the object, storing a message instead of
 * throwing when either step fails.
 */
#include "base/exclusive_file.h"

#include "base/code_page_literal.h"
#include "base/shared_access.h"
#include "platform/host_path.h"

namespace kavlen {

ExclusiveFile::ExclusiveFile(std::string_view path) {
    const std::string host = HostPath(path);
    int rc = handle_.OpenHost(host, kOpenReadWrite, true);
    if (rc != 0) {
        error_ = "Nelze otevřít "_win.str() + std::string(path) + " (" + std::to_string(rc) + ")";
        return;
    }
    bool shown = false;
    const std::string hint = std::string(path);
    rc = handle_.LockWaiting(0, 1, 100, [&] {
        NotifyLockWait(hint, kLockWaitShow);
        shown = true;
        return true;
    });
    // The hint is cleared only if the waiting callback put it up.
    if (shown) NotifyLockWait({}, kLockWaitClear);
    if (rc != 0) {
        error_ = "Nelze zamknout "_win.str() + std::string(path) + " (" + std::to_string(rc) + ")";
        // A guard that failed to lock does not keep the file open until its destruction.
        handle_.Close();
        return;
    }
    ok_ = true;
}

ExclusiveFile::~ExclusiveFile() {
    if (handle_.IsOpen()) handle_.Close();
}

}  // namespace kavlen
