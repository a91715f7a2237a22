#pragma once
// Files and folders by their program names: existence, size, stamp, copy,
// rename and mass delete. None shows a message; each reports by its result.

#include <cstdint>
#include <string>
#include <string_view>

namespace kavlen {

// True when a search with every attribute finds the name or mask (files and folders).
bool FileFound(std::string_view nameOrMask);
bool DirExists(std::string_view path);
// Creates every missing folder of the file's directory; true when it is there afterwards.
bool ForceFileDir(std::string_view fileName);
// Size in bytes, -1 when the file cannot be opened.
std::int64_t FileSizeOf(std::string_view name);
// The file's DOS date-time stamp, 0 when it is missing.
std::int32_t FileStamp(std::string_view name);

struct UnpackedFileTime {
    std::uint16_t day = 0, month = 0, year = 0;
    std::uint16_t hour = 0, minute = 0, second = 0, millisecond = 0;
};
// All 0 for a stamp that is 0 or negative.
UnpackedFileTime UnpackFileTime(std::int32_t stamp);
std::string FileDateText(const UnpackedFileTime& time);  // "dd.mm.yyyy"
std::string FileTimeText(const UnpackedFileTime& time);  // "hh:mm:ss"
// The program file's stamp as date and time in the regional short date and long time.
std::string ExeDateText();

// Copies, replacing the target: 0 done, 1 failed.
int CopyOneFile(std::string_view source, std::string_view target);
bool RenameFileIO(std::string_view oldName, std::string_view newName);
// Deletes every entry the mask finds, of any attribute (folders stay; links
// go as links); true when the mask found at least one entry.
bool DeleteFilesByMask(std::string_view mask);
// Creates the file empty when it is not there; a file another station made
// meanwhile is never emptied. Errors are ignored.
void CreateEmptyFile(std::string_view name);
// Deletes the file when it is empty, looked at and deleted while this station
// holds it exclusively: a file another station has filled meanwhile, or put
// in its place, stays. True when it was deleted.
bool DeleteEmptyFile(std::string_view name);

}  // namespace kavlen
