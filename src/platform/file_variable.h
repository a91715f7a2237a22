#pragma once
// The untyped file variable of the record engines: a bound name, an open
// handle, its open mode and its record size, with the runtime's operations on
// it (reset, rewrite, seek, block read and write, ...). Each returns the
// input/output result: 0 or a Windows error number (platform/windows_error.h);
// 100 is a read past the end, 103 an operation on a closed file.

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "platform/file_handle.h"

namespace kavlen {

// The program-wide open mode that ResetFile uses (see platform/file_handle.h
// for the numbers). Start-up keeps it at 66, reading and writing with others
// allowed to read and write; an engine that needs another mode changes it
// around its own open and restores it.
extern int FileMode;

// FileMode for the life of the scope; the mode before it comes back after.
class FileModeScope {
public:
    explicit FileModeScope(int mode) : saved_(FileMode) { FileMode = mode; }
    ~FileModeScope() { FileMode = saved_; }
    FileModeScope(const FileModeScope&) = delete;
    FileModeScope& operator=(const FileModeScope&) = delete;
    // The mode that was in force when the scope began.
    int Saved() const { return saved_; }

private:
    int saved_;
};

enum class FileVarMode { kClosed, kInput, kOutput, kInOut };

struct FileVar {
    std::string name;  // as the program spells it
    FileHandle handle;
    FileVarMode mode = FileVarMode::kClosed;
    std::uint32_t recSize = 128;
    std::int64_t position = 0;  // in bytes

    bool IsOpen() const { return mode != FileVarMode::kClosed; }
};

// Binds a name to a closed file variable (closing it first when open).
void AssignFile(FileVar& file, std::string_view name);
// Opens the existing file with FileMode (an open file is closed first).
int ResetFile(FileVar& file, std::uint32_t recSize = 128);
// ResetFile of a file this variable had open a moment ago, by the host path
// it had then (FileHandle::HostName): no new look for the name, unless the
// file is no longer there.
int ResetFileAt(FileVar& file, const std::string& hostPath, std::uint32_t recSize = 128);
// ResetFile, waiting while other opens keep it out (FileHandle::OpenWaiting).
int ResetFileWaiting(FileVar& file, std::uint32_t recSize, int wakeMs,
                     const std::function<bool()>& tick);
// ResetFileWaiting by the host path the file had at an earlier open, as
// ResetFileAt: an empty path, or a file no longer there, is looked for by its name.
int ResetFileWaitingAt(FileVar& file, const std::string& hostPath, std::uint32_t recSize,
                       int wakeMs, const std::function<bool()>& tick);
// Creates or empties the file for reading and writing, with FileMode's sharing.
int RewriteFile(FileVar& file, std::uint32_t recSize = 128);
int CloseFile(FileVar& file);
int SeekFile(FileVar& file, std::int64_t record);
int FilePosOf(const FileVar& file, std::int64_t* record);
int RecordCount(const FileVar& file, std::int64_t* records);
int EofFile(const FileVar& file, bool* eof);
// Reads `count` records at the file position into `buffer`. With `done` the
// count of whole records read is stored there and a short read is no error;
// without it a short read is error 100.
int BlockRead(FileVar& file, void* buffer, std::uint32_t count, std::uint32_t* done = nullptr);
// Writes `count` records at the file position.
int BlockWrite(FileVar& file, const void* buffer, std::uint32_t count);
// Cuts the file at the file position.
int TruncateFile(FileVar& file);

}  // namespace kavlen
