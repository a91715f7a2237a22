#pragma once
// Parts of a program path ("C:\DATA\KVC01.DAT") in the widths of the DOS era.

#include <string>
#include <string_view>

namespace kavlen {

struct PathParts {
    std::string dir;   // at most 67, ending in "\" or ":" when not empty
    std::string name;  // at most 8
    std::string ext;   // with its dot, at most 4
};

// Name before the first "." of the file name, extension from the last ".".
PathParts SplitPath(std::string_view path);
// The extension is the 4 characters from the first "." of the file name (cut
// to 20); the name is what remains when they are taken out.
PathParts DosSplitPath(std::string_view path);
// The directory part as it stands, with its final "\", "/" or ":" (no width limit).
std::string FileDirectory(std::string_view path);
// The drive letter in capitals when the path has its ":" second, else empty.
std::string DriveLetterOf(std::string_view path);
// The directory part without its leading drive letter and ":".
std::string DirWithoutDrive(std::string_view path);
// The file name without its directory, cut before its first ".".
std::string FileBaseName(std::string_view path);
// The extension without its dot, at most 3 characters.
std::string FileExtNoDot(std::string_view path);
// The path with "\" appended unless empty or already ending in "\".
std::string AddBackslash(std::string_view path);
// WorkDriveLetter, ":", the program directory without its drive in capitals
// (ending in "\") and the name: where the station-local settings files lie.
std::string ProgramFileOnDrive(std::string_view name);
// Starts with a letter or "_" and goes on with those, digits and spaces.
bool IsIdentifier(std::string_view text);

}  // namespace kavlen
