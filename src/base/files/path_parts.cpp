/*
 * Cuts program paths into directory, name and extension by text alone, without looking at the
 * disk. SplitPath and DosSplitPath share SplitDir and apply fixed widths, while FileDirectory,
 * FileBaseName and FileExtNoDot search the path themselves. ProgramFileOnDrive builds on
 * DirWithoutDrive and AddBackslash and reads the globals ProgramDirectory and WorkDriveLetter, so
 * both must be set before it is called.
 */
#include "base/files/path_parts.h"

#include "base/files/program_values.h"
#include "base/files/work_folder.h"
#include "base/text/text_routines.h"

namespace kavlen {
namespace {

constexpr std::size_t kMaxDir = 67;

// Splits at the last "\" or ":"; the directory keeps it.
void SplitDir(std::string_view path, std::string& dir, std::string_view& file) {
    std::size_t cut = path.find_last_of("\\:");
    std::size_t fileStart = cut == std::string_view::npos ? 0 : cut + 1;
    dir = std::string(path.substr(0, fileStart));
    file = path.substr(fileStart);
    // Keeps 66 characters and puts "\" back as the 67th, so the result still ends as a directory.
    if (dir.size() > kMaxDir) dir = dir.substr(0, kMaxDir - 1) + "\\";
}

bool IsLetterOrUnderscore(char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_';
}

}  // namespace

PathParts SplitPath(std::string_view path) {
    PathParts parts;
    std::string_view file;
    SplitDir(path, parts.dir, file);
    std::size_t firstDot = file.find('.');
    std::size_t lastDot = file.rfind('.');
    // Without a dot firstDot is npos, the largest value, so the minimum falls to 8.
    parts.name = std::string(file.substr(0, std::min<std::size_t>(firstDot, 8)));
    if (lastDot != std::string_view::npos) parts.ext = std::string(file.substr(lastDot, 4));
    return parts;
}

PathParts DosSplitPath(std::string_view path) {
    PathParts parts;
    std::string_view fullFile;
    SplitDir(path, parts.dir, fullFile);
    std::string file(fullFile.substr(0, 20));
    std::size_t dot = file.find('.');
    if (dot != std::string::npos) {
        parts.ext = file.substr(dot, 4);
        // Characters after the extension move up into the name: "AB.CDEFG" gives ".CDE" and
        // "ABFG".
        file.erase(dot, 4);
    }
    parts.name = file.substr(0, 8);
    return parts;
}

std::string FileDirectory(std::string_view path) {
    std::size_t cut = path.find_last_of("\\/:");
    return std::string(cut == std::string_view::npos ? std::string_view{}
                                                     : path.substr(0, cut + 1));
}

std::string DriveLetterOf(std::string_view path) {
    if (path.size() < 2 || path[1] != ':') return {};
    return UpperStr(path.substr(0, 1));
}

std::string DirWithoutDrive(std::string_view path) {
    // Taken through SplitPath, so the 67 limit applies before the drive is removed.
    std::string dir = SplitPath(path).dir;
    if (dir.size() >= 2 && dir[1] == ':') dir.erase(0, 2);
    return dir;
}

std::string FileBaseName(std::string_view path) {
    std::size_t cut = path.find_last_of("\\:");
    std::string_view file = cut == std::string_view::npos ? path : path.substr(cut + 1);
    return std::string(file.substr(0, file.find('.')));
}

std::string FileExtNoDot(std::string_view path) {
    std::size_t cut = path.find_last_of("\\:");
    // The dot is sought after the last separator, so a dot in a folder name is no extension.
    std::string_view file = cut == std::string_view::npos ? path : path.substr(cut + 1);
    std::size_t dot = file.rfind('.');
    if (dot == std::string_view::npos) return {};
    return std::string(file.substr(dot + 1, 3));
}

std::string AddBackslash(std::string_view path) {
    std::string result(path);
    if (!result.empty() && result.back() != '\\') result += '\\';
    return result;
}

std::string ProgramFileOnDrive(std::string_view name) {
    std::string dir = UpperStr(DirWithoutDrive(ProgramDirectory));
    // AddBackslash leaves an empty text empty, so the root must be put in here.
    if (dir.empty()) dir = "\\";
    return WorkDriveLetter + ":" + AddBackslash(dir) + std::string(name);
}

bool IsIdentifier(std::string_view text) {
    // Checked apart from the loop, which would let a digit or a space pass in first place.
    if (text.empty() || !IsLetterOrUnderscore(text[0])) return false;
    for (char c : text)
        if (!IsLetterOrUnderscore(c) && !(c >= '0' && c <= '9') && c != ' ') return false;
    return true;
}

}  // namespace kavlen
