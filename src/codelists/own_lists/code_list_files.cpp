/*
 * Reads, replaces and updates whole files so that stations saving the same code list build on each
 * other's changes. UpdateWholeFile makes a missing file, waits in LockForUpdate, reads through the
 * locked handle, lets the caller's merge produce the new bytes and replaces the file while it
 * still holds the lock. Each replacement puts a new file under the name, so a lock counts only
 * while its handle is still the file at that path. Plain reads and writes do not take the lock.
 */
#include "codelists/own_lists/code_list_files.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <random>

#include "base/files/shared_access.h"
#include "base/messages/message_box.h"
#include "platform/file_handle.h"
#include "platform/file_identity.h"
#include "platform/file_system.h"
#include "platform/file_variable.h"
#include "platform/system/system_clock.h"
#include "platform/windows_error.h"

namespace kavlen {
namespace {

constexpr std::uint64_t kUpdateLockByte = std::uint64_t{1} << 61;
// Other stations must be able to open the file as well, to read it or to queue for the lock.
constexpr int kUpdateOpenMode = kOpenReadWrite | kShareDenyNone;

std::mt19937_64& Random() {
    // Seeded once per process, so that stations get different temporary names and waiting times.
    static std::mt19937_64 generator{std::random_device{}()};
    return generator;
}

// Makes the file with these bytes unless it exists by then.
int CreateUnlessPresent(std::string_view programPath, std::string_view bytes) {
    // Enough room: 14 characters of text, 16 hex digits and the closing zero make 31.
    char suffix[40];
    std::snprintf(suffix, sizeof suffix, ".kavlen-first-%016llx",
                  static_cast<unsigned long long>(Random()()));
    const std::string temp = std::string(programPath) + suffix;
    int rc = ReplaceFileContents(temp, bytes);
    if (rc == kNoError) {
        // The copy refuses to overwrite, so when two stations create the file together the first
        // one's contents stay and the second counts that as success.
        rc = CopyFile(temp, programPath, true);
        if (rc == kErrorFileExists) rc = kNoError;
    }
    DeleteFile(temp);
    return rc;
}

// Waits until this station holds the update lock of the file the name names.
int LockForUpdate(std::string_view programPath, FileHandle& file) {
    const std::string hint = LockWaitHint(programPath, 0);
    bool waited = false;
    int rc = kNoError;
    for (;;) {
        // Opens on the first round and after a stale file was closed; while waiting for the lock
        // the handle stays open.
        if (!file.IsOpen() && (rc = file.Open(programPath, kUpdateOpenMode)) != kNoError) break;
        rc = file.Lock(kUpdateLockByte, 1);
        if (rc == kErrorLockViolation) {
            // Randomised, so that waiting stations take turns.
            waited = true;
            NotifyLockWait(hint, kLockWaitShow);
            // At least 1, since the remainder below cannot be taken by 0. A LockRetryDelay of 100
            // gives waits from 50 to 149 ms.
            const auto delay = static_cast<std::uint32_t>(std::max(LockRetryDelay, 1));
            SleepMs(delay / 2 + static_cast<std::uint32_t>(Random()() % delay));
            continue;
        }
        // Leaves on an error, or with the lock held on the file that the name still means. Locking
        // a replaced file would protect nothing, as other stations open the new one.
        if (rc != kNoError || HandleStillAtPath(file)) break;
        file.Close();  // saved anew meanwhile: lock the new file
    }
    // Also reached after an error, so the hint does not stay on the screen.
    if (waited) NotifyLockWait(hint, kLockWaitClear);
    return rc;
}

int ReadAll(FileHandle& file, std::string& bytes) {
    std::int64_t size = 0;
    if (int rc = file.Size(&size); rc != kNoError) return rc;
    bytes.assign(static_cast<std::size_t>(size), '\0');
    std::size_t done = 0;
    // Reads through the handle that holds the lock, so the bytes belong to the very file that was
    // locked.
    const int rc = file.Read(0, bytes.data(), bytes.size(), &done);
    bytes.resize(done);
    return rc;
}

}  // namespace

int ReadWholeFile(std::string_view programPath, std::string& bytes) {
    bytes.clear();
    FileVar file;
    AssignFile(file, programPath);
    if (int rc = ResetFile(file, 1); rc != 0) return rc;
    std::int64_t size = 0;
    int rc = RecordCount(file, &size);
    if (rc == 0 && size > 0) {
        bytes.resize(static_cast<std::size_t>(size));
        std::uint32_t done = 0;
        rc = BlockRead(file, bytes.data(), static_cast<std::uint32_t>(size), &done);
        bytes.resize(done);
    }
    int closed = CloseFile(file);
    return rc != 0 ? rc : closed;
}

int WriteWholeFile(std::string_view programPath, std::string_view bytes) {
    return ReplaceFileContents(programPath, bytes);
}

int UpdateWholeFile(std::string_view programPath, std::string_view initial,
                    const WholeFileMerge& merge) {
    if (!FileOrFolderExists(programPath)) {
        // Another station may make the file between the test and this call; its contents are then
        // used in place of initial.
        if (int rc = CreateUnlessPresent(programPath, initial); rc != kNoError) return rc;
    }
    FileHandle file;
    int rc = LockForUpdate(programPath, file);
    std::string current;
    if (rc == kNoError) rc = ReadAll(file, current);
    // Runs only after a complete lock and read, so an error up to here leaves the file unwritten.
    if (rc == kNoError) rc = WriteWholeFile(programPath, merge(current));
    // Closing releases the lock, so it must follow the write; a station let in earlier would read
    // the old contents and lose this change.
    file.Close();
    return rc;
}

std::string ReadCodeListFile(std::string_view programPath) {
    std::string bytes;
    const int rc = ReadWholeFile(programPath, bytes);
    if (rc != 0 && rc != 2 && rc != 3) ShowIOError(programPath, rc);
    return bytes;
}

bool SaveCodeListFile(std::string_view programPath, std::string_view bytes) {
    if (int rc = WriteWholeFile(programPath, bytes); rc != 0) {
        ShowIOError(programPath, rc);
        return false;
    }
    return true;
}

}  // namespace kavlen
