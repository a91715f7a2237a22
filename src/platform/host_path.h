#pragma once
// The path layer: every file name the program spells the Windows way
// ("C:\WORK12\SOWRK.$$$", "\MODO\", "KVC01.DAT") reaches the disk through here.
//
// - A drive letter maps to a folder: the drive map in the environment variable
//   KAVLEN_DRIVES ("C=/path;F=/other") or, for drive C when the map does not
//   name it, $XDG_DATA_HOME/kavlen/c (~/.local/share/kavlen/c).
// - A path rooted with a backslash but no drive lies on the current drive:
//   the drive whose folder holds the current directory, else C.
// - Backslashes become slashes; a relative path stays relative to the
//   current directory; a path that begins with "/" is already a host path.
// - An existing file or folder is found whatever the case of its name; a part
//   of the path that does not exist keeps the spelling the program gave.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace kavlen {

// The host path of a program path (see above). Never fails: an unmapped drive
// letter gives a path under a folder that does not exist, "/nonexistent-drive-X".
std::string HostPath(std::string_view programPath);

// The host path of a program path whose entry exists spelled exactly as
// given (one look); nothing when it does not, without a search whatever the case.
std::optional<std::string> ExactHostPath(std::string_view programPath);

// The host path of a program path whose entry exists, found whatever the case
// as HostPath finds it; nothing when there is none, so that a caller need not
// look again for a file that was just found missing.
std::optional<std::string> FoundHostPath(std::string_view programPath);

// HostPath, and whether its look found the entry missing: the entry's folder
// was read and holds no entry of that name whatever the case.
struct HostLook {
    std::string path;
    bool missing = false;
};
HostLook LookUpHostPath(std::string_view programPath);

// True when an entry of exactly this host path exists: one look, without a
// search of its folder whatever the case.
bool HostEntryExists(const std::string& hostPath);

// Whether `programPath`, a file that only the program writes and under its own
// spelling, may exist in the folder of a file known by its program path and
// the host path it was found at. Where that file stands in the same program
// folder and its host name is spelled as the program spells it, the folder
// keeps the program's spelling and one look at the exact name tells; else
// (another folder, no host path, names that came in another case) true, and
// the caller looks for the file whatever the case.
bool ProgramFileMayExistBeside(std::string_view knownProgramPath, std::string_view knownHostPath,
                               std::string_view programPath);

// The folder that a drive letter maps to, or nothing when the drive is not mapped.
std::optional<std::string> DriveFolder(char drive);

// The mapped drive letters, in alphabetical order (always at least C).
std::vector<char> MappedDrives();

// The drive that holds a host path, or 0 when no mapped drive holds it.
char DriveOfHostPath(const std::string& hostPath);

// The program's spelling of a host path: "X:\rest" under a mapped drive, the
// host path itself otherwise.
std::string ProgramPathOf(const std::string& hostPath);

// Reads KAVLEN_DRIVES and XDG_DATA_HOME again (they are read once, on first use).
void ReloadDriveMap();

// Case-blind comparison of two file names, as the Windows file system has it
// (ASCII letters only; other bytes compare as they are).
bool SameFileName(std::string_view a, std::string_view b);

}  // namespace kavlen
