/*
 * Carries out file operations on program-spelt names and reduces the platform's error codes to a
 * plain result: a bool, a size, a stamp or 0 and 1. FileStamp packs a file's time into 32 bits,
 * UnpackFileTime splits it again, and the two text functions format the parts. CreateEmptyFile and
 * DeleteEmptyFile work on files that other stations may use at the same moment, so they rely on
 * how the file is opened and not just on an earlier look.
 */
#include "base/files/file_helpers.h"

#include <filesystem>

#include "base/files/path_parts.h"
#include "base/text/text_routines.h"
#include "platform/file_handle.h"
#include "platform/file_search.h"
#include "platform/file_system.h"
#include "platform/host_path.h"
#include "platform/system/regional_settings.h"
#include "platform/windows_error.h"

namespace kavlen {

bool FileFound(std::string_view nameOrMask) {
    return EntryFound(nameOrMask, kFaAnyFile);
}

bool DirExists(std::string_view path) {
    return FolderExists(path);
}

bool ForceFileDir(std::string_view fileName) {
    std::string dir = FileDirectory(fileName);
    // A bare file name has no folder to create.
    if (dir.empty()) return true;
    // The folder is looked for once; a folder that is there needs one more look.
    const std::string host = HostPath(dir);
    std::error_code ec;
    if (std::filesystem::is_directory(host, ec)) return true;
    std::filesystem::create_directories(host, ec);
    // Looks again because create_directories also returns false when the folder was already there,
    // for instance made by another station since the first look.
    return std::filesystem::is_directory(host, ec);
}

std::int64_t FileSizeOf(std::string_view name) {
    FileHandle file;
    std::int64_t size = -1;
    // Size is asked only after a successful open. A file that another handle holds exclusively
    // gives -1, just like a missing one.
    if (file.Open(name, kOpenRead | kShareDenyNone) != kNoError || file.Size(&size) != kNoError)
        return -1;
    return size;
}

std::int32_t FileStamp(std::string_view name) {
    FileInfo info;
    if (GetFileInfo(name, &info) != kNoError || info.isDirectory) return 0;
    return static_cast<std::int32_t>(DosStampOf(info.modified));
}

UnpackedFileTime UnpackFileTime(std::int32_t stamp) {
    UnpackedFileTime t;
    if (stamp <= 0) return t;
    auto s = static_cast<std::uint32_t>(stamp);
    // Seconds are stored halved in 5 bits: a field of 20 gives 40.
    t.second = static_cast<std::uint16_t>((s & 0x1F) * 2);
    t.minute = static_cast<std::uint16_t>((s >> 5) & 0x3F);
    t.hour = static_cast<std::uint16_t>((s >> 11) & 0x1F);
    t.day = static_cast<std::uint16_t>((s >> 16) & 0x1F);
    t.month = static_cast<std::uint16_t>((s >> 21) & 0x0F);
    // The year is counted from 1980: a field of 21 gives 2001.
    t.year = static_cast<std::uint16_t>(((s >> 25) & 0x7F) + 1980);
    return t;
}

std::string FileDateText(const UnpackedFileTime& time) {
    return IntToStrZero(time.day, 2) + "." + IntToStrZero(time.month, 2) + "." +
           IntToStrZero(time.year, 4);
}

std::string FileTimeText(const UnpackedFileTime& time) {
    return IntToStrZero(time.hour, 2) + ":" + IntToStrZero(time.minute, 2) + ":" +
           IntToStrZero(time.second, 2);
}

std::string ExeDateText() {
    FileInfo info;
    if (GetFileInfo(ProgramFileHostPath(), &info) != kNoError) return {};
    return RegionalDateTimeText(info.modified);
}

int CopyOneFile(std::string_view source, std::string_view target) {
    return CopyFile(source, target, false) == kNoError ? 0 : 1;
}

bool RenameFileIO(std::string_view oldName, std::string_view newName) {
    return MoveFile(oldName, newName) == kNoError;
}

bool DeleteFilesByMask(std::string_view mask) {
    std::string dir = FileDirectory(mask);
    SearchRec rec;
    bool found = false;
    for (int rc = FindFirst(mask, kFaAnyFile, rec); rc == kNoError; rc = FindNext(rec)) {
        found = true;
        // The search yields bare names, so the mask's folder goes in front. A delete that fails
        // does not stop the loop or change the result.
        if ((rec.attr & kFaDirectory) == 0) DeleteFile(dir + rec.name);
    }
    FindClose(rec);
    return found;
}

void CreateEmptyFile(std::string_view name) {
    if (FileFound(name)) return;
    // Found missing, but another station may make and fill it before this
    // one does: made in one step that keeps what stands there by then.
    FileHandle file;
    file.OpenAlways(name, kOpenReadWrite | kShareDenyNone);
}

bool DeleteEmptyFile(std::string_view name) {
    FileHandle held;
    std::int64_t size = -1;
    // The exclusive open fails while anyone else has the file open. The handle must stay open
    // until DeleteFile has run, otherwise another station could fill the file between the size
    // check and the delete.
    if (held.Open(name, kOpenReadWrite | kShareExclusive) != kNoError ||
        held.Size(&size) != kNoError || size != 0)
        return false;
    return DeleteFile(name) == kNoError;
}

}  // namespace kavlen
