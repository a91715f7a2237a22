/*
 * Runs record-wise input and output on a file variable. The opens go through OpenVarWith, which
 * sets mode, record size and position together once the handle is open. The position is kept in
 * bytes in the variable and handed to the handle with each read, write and truncation, so seeking
 * touches no file.
 */
#include "platform/file_variable.h"

#include "platform/windows_error.h"

namespace kavlen {

int FileMode = kOpenReadWrite | kShareDenyNone;

namespace {

// An open file is closed before the new open is tried, so a failure leaves the variable closed.
template <typename OpenFn>
int OpenVarWith(FileVar& file, std::uint32_t recSize, OpenFn open) {
    if (file.IsOpen()) CloseFile(file);
    // Seeking, counting and reading divide by recSize.
    if (recSize == 0) return kErrorInvalidParameter;
    int rc = open();
    if (rc != kNoError) return rc;
    int access = file.handle.OpenMode() & kOpenAccessMask;
    file.mode = access == kOpenRead    ? FileVarMode::kInput
                : access == kOpenWrite ? FileVarMode::kOutput
                                       : FileVarMode::kInOut;
    file.recSize = recSize;
    file.position = 0;
    return kNoError;
}

int OpenVar(FileVar& file, std::uint32_t recSize, bool create) {
    return OpenVarWith(file, recSize, [&] {
        return create ? file.handle.Create(file.name, FileMode)
                      : file.handle.Open(file.name, FileMode);
    });
}

}  // namespace

int ResetFileWaiting(FileVar& file, std::uint32_t recSize, int wakeMs,
                     const std::function<bool()>& tick) {
    return OpenVarWith(file, recSize,
                       [&] { return file.handle.OpenWaiting(file.name, FileMode, wakeMs, tick); });
}

void AssignFile(FileVar& file, std::string_view name) {
    if (file.IsOpen()) CloseFile(file);
    file.name = std::string(name);
}

int ResetFile(FileVar& file, std::uint32_t recSize) {
    return OpenVar(file, recSize, false);
}

int ResetFileAt(FileVar& file, const std::string& hostPath, std::uint32_t recSize) {
    if (hostPath.empty()) return ResetFile(file, recSize);
    const int rc =
        OpenVarWith(file, recSize, [&] { return file.handle.OpenHost(hostPath, FileMode, false); });
    // Only a missing file or folder leads to the search by name; a sharing conflict, say, is
    // returned as it is.
    if (rc == kErrorFileNotFound || rc == kErrorPathNotFound) return ResetFile(file, recSize);
    return rc;
}

int ResetFileWaitingAt(FileVar& file, const std::string& hostPath, std::uint32_t recSize,
                       int wakeMs, const std::function<bool()>& tick) {
    if (hostPath.empty()) return ResetFileWaiting(file, recSize, wakeMs, tick);
    const int rc = OpenVarWith(file, recSize, [&] {
        return file.handle.OpenHostWaiting(hostPath, FileMode, wakeMs, tick);
    });
    if (rc == kErrorFileNotFound || rc == kErrorPathNotFound)
        return ResetFileWaiting(file, recSize, wakeMs, tick);
    return rc;
}

int RewriteFile(FileVar& file, std::uint32_t recSize) {
    return OpenVar(file, recSize, true);
}

int CloseFile(FileVar& file) {
    if (!file.IsOpen()) return kErrorFileNotOpen;
    // Marked closed before the handle is, so that the variable counts as closed even when Close
    // reports an error.
    file.mode = FileVarMode::kClosed;
    file.position = 0;
    return file.handle.Close();
}

int SeekFile(FileVar& file, std::int64_t record) {
    if (!file.IsOpen()) return kErrorFileNotOpen;
    // Dividing the limit avoids an overflow in the multiplication below and keeps the byte
    // position within kShareLockBase. The file's size is not looked at here.
    if (record < 0 || record > static_cast<std::int64_t>(kShareLockBase / file.recSize))
        return kErrorInvalidParameter;
    file.position = record * file.recSize;
    return kNoError;
}

int FilePosOf(const FileVar& file, std::int64_t* record) {
    *record = 0;
    if (!file.IsOpen()) return kErrorFileNotOpen;
    *record = file.position / file.recSize;
    return kNoError;
}

// A partial record at the end is not counted: 300 bytes of 128-byte records give 2.
int RecordCount(const FileVar& file, std::int64_t* records) {
    *records = 0;
    if (!file.IsOpen()) return kErrorFileNotOpen;
    std::int64_t size = 0;
    if (int rc = file.handle.Size(&size)) return rc;
    *records = size / file.recSize;
    return kNoError;
}

// The flag is true on an error too, so a loop that looks only at it still ends. The comparison is
// in bytes: 256 of 300 is not yet the end, though no whole 128-byte record is left.
int EofFile(const FileVar& file, bool* eof) {
    *eof = true;
    if (!file.IsOpen()) return kErrorFileNotOpen;
    std::int64_t size = 0;
    if (int rc = file.handle.Size(&size)) return rc;
    *eof = file.position >= size;
    return kNoError;
}

int BlockRead(FileVar& file, void* buffer, std::uint32_t count, std::uint32_t* done) {
    if (done) *done = 0;
    if (!file.IsOpen()) return kErrorFileNotOpen;
    std::size_t bytes = std::size_t{count} * file.recSize;
    std::size_t got = 0;
    if (int rc = file.handle.Read(file.position, buffer, bytes, &got)) return rc;
    std::uint32_t whole = static_cast<std::uint32_t>(got / file.recSize);
    // Advances by bytes, not whole records: three 128-byte records asked of 300 bytes give got
    // 300, whole 2 and position 300. Without `done` the position moves just so before error 100 is
    // returned.
    file.position += static_cast<std::int64_t>(got);
    if (done) {
        *done = whole;
        return kNoError;
    }
    return got == bytes ? kNoError : kErrorDiskRead;
}

int BlockWrite(FileVar& file, const void* buffer, std::uint32_t count) {
    if (!file.IsOpen()) return kErrorFileNotOpen;
    std::size_t bytes = std::size_t{count} * file.recSize;
    if (int rc = file.handle.Write(file.position, buffer, bytes)) return rc;
    file.position += static_cast<std::int64_t>(bytes);
    return kNoError;
}

int TruncateFile(FileVar& file) {
    if (!file.IsOpen()) return kErrorFileNotOpen;
    // The position chooses the cut: after SeekFile to record 10 of 128 bytes it falls at byte
    // 1280.
    return file.handle.Truncate(file.position);
}

}  // namespace kavlen
