#pragma once
// Files and folders by their program paths (through HostPath): existence,
// size and stamp, folders, delete, rename and copy. Results are 0 or a
// Windows error number (platform/windows_error.h).

#include <cstdint>
#include <ctime>
#include <string>
#include <string_view>

namespace kavlen {

struct FileInfo {
    bool isDirectory = false;
    bool readOnly = false;  // the owner may not write it
    std::int64_t size = 0;
    std::time_t modified = 0;
};

// Facts of a file or folder (a symbolic link is followed).
int GetFileInfo(std::string_view programPath, FileInfo* info);
bool FileOrFolderExists(std::string_view programPath);
bool FolderExists(std::string_view programPath);

// Creates one folder (its parent must exist). 80 when it exists.
int CreateFolder(std::string_view programPath);
// Removes an empty folder.
int RemoveFolder(std::string_view programPath);
// Deletes a file (a symbolic link itself, never what it points to); 5 for a folder.
int DeleteFile(std::string_view programPath);
// Renames a file or folder; fails with 80 when the new name exists.
int MoveFile(std::string_view oldPath, std::string_view newPath);
// Renames a file over another in one step: a reader finds the old file or the
// new one, never neither. Counts as one write for the fault seam.
int RenameFileOver(std::string_view oldPath, std::string_view newPath);
// Copies a file with its modification time, replacing the target (unless
// failIfExists) only once the whole copy is written: the target is never left
// half-written.
int CopyFile(std::string_view source, std::string_view target, bool failIfExists);

// Makes the file hold exactly these bytes: they are written beside it and
// renamed over it, so that a reader sees the old contents or the new, never a
// part. An existing file keeps its permissions. The bytes go to a new file
// beside it under an unforeseeable name, created exclusively and never
// through a symbolic link, so that nothing planted in a shared folder is
// followed or overwritten. Each write of the bytes counts as a write for the
// fault seam (a fault at the rename would leave what one there leaves). 0 or
// the error.
int ReplaceFileContents(std::string_view programPath, std::string_view bytes);
// Tests only: when set, gives the random part of the temporary names.
extern std::string (*ReplaceTempSuffixForTest)();

// The DOS date-time stamp of a time in local time (date in the high word:
// years from 1980, month, day; time in the low word: hour, minute, seconds / 2).
// Times before 1980 give the first day of 1980.
std::uint32_t DosStampOf(std::time_t time);

// The host path of the running program file.
std::string ProgramFileHostPath();

}  // namespace kavlen
