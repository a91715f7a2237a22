#include "platform/host_path.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstdlib>
#include <mutex>

#include "platform/folder_entries.h"

namespace kavlen {
namespace {

struct DriveMap {
    std::array<std::string, 26> folders;  // empty = not mapped
};

char UpperAscii(char c) {
    return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 32) : c;
}

std::string StripTrailingSlashes(std::string s) {
    while (s.size() > 1 && s.back() == '/') s.pop_back();
    return s;
}

DriveMap LoadDriveMap() {
    DriveMap map;
    if (const char* driveMap = std::getenv("KAVLEN_DRIVES")) {
        std::string_view rest(driveMap);
        while (!rest.empty()) {
            auto semi = rest.find(';');
            std::string_view item = rest.substr(0, semi);
            rest = semi == std::string_view::npos ? std::string_view{} : rest.substr(semi + 1);
            if (item.size() >= 3 && item[1] == '=') {
                char d = UpperAscii(item[0]);
                if (d >= 'A' && d <= 'Z')
                    map.folders[d - 'A'] = StripTrailingSlashes(std::string(item.substr(2)));
            }
        }
    }
    if (map.folders['C' - 'A'].empty()) {
        std::string base;
        if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg) {
            base = xdg;
        } else {
            const char* home = std::getenv("HOME");
            base = std::string(home && *home ? home : "/tmp") + "/.local/share";
        }
        map.folders['C' - 'A'] = StripTrailingSlashes(base) + "/kavlen/c";
    }
    return map;
}

std::mutex gMapMutex;
bool gMapLoaded = false;
DriveMap gMap;

DriveMap CurrentMap() {
    std::lock_guard lock(gMapMutex);
    if (!gMapLoaded) {
        gMap = LoadDriveMap();
        gMapLoaded = true;
    }
    return gMap;
}

bool Exists(const std::string& path) {
    struct stat st;
    return lstat(path.c_str(), &st) == 0;
}

// Reads the folder for the entry whose name equals `name` whatever the case:
// 0 with the entry's name in `found` (nothing when there is none), or the
// errno when the folder cannot be read. With `preferExact` an entry spelled
// exactly as `name` wins over the others; without, the caller knows that
// there is none.
int FindCaseBlind(const std::string& folder, const std::string& name,
                  std::optional<std::string>& found, bool preferExact = false) {
    found.reset();
    const int fd = open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return errno;
    ForEachFolderEntry(fd, [&](const char* entry) {
        if (!SameFileName(entry, name)) return true;
        const bool exact = !preferExact || name == entry;
        if (!found || exact) found = entry;
        return !exact;
    });
    close(fd);
    return 0;
}

// `base` followed by parts[from .. count - 1], joined with "/".
std::string JoinParts(std::string base, const std::vector<std::string>& parts, size_t count,
                      size_t from = 0) {
    for (size_t i = from; i < count; ++i) {
        if (base.empty()) {
            base = parts[i];
        } else {
            if (base != "/") base += '/';
            base += parts[i];
        }
    }
    return base;
}

bool IsUnder(const std::string& path, const std::string& folder) {
    if (folder.empty()) return false;
    if (folder == "/") return !path.empty() && path[0] == '/';
    return path.size() >= folder.size() && path.compare(0, folder.size(), folder) == 0 &&
           (path.size() == folder.size() || path[folder.size()] == '/');
}

}  // namespace

bool SameFileName(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (UpperAscii(a[i]) != UpperAscii(b[i])) return false;
    return true;
}

bool HostEntryExists(const std::string& hostPath) {
    return Exists(hostPath);
}

bool ProgramFileMayExistBeside(std::string_view knownProgramPath, std::string_view knownHostPath,
                               std::string_view programPath) {
    const std::size_t knownSlash = knownProgramPath.find_last_of("\\/");
    const std::size_t hostSlash = knownHostPath.rfind('/');
    const std::size_t slash = programPath.find_last_of("\\/");
    if (knownSlash == std::string_view::npos || hostSlash == std::string_view::npos ||
        slash != knownSlash || programPath.substr(0, slash) != knownProgramPath.substr(0, slash) ||
        knownHostPath.substr(hostSlash + 1) != knownProgramPath.substr(knownSlash + 1))
        return true;
    return HostEntryExists(std::string(knownHostPath.substr(0, hostSlash + 1)) +
                           std::string(programPath.substr(slash + 1)));
}

void ReloadDriveMap() {
    std::lock_guard lock(gMapMutex);
    gMap = LoadDriveMap();
    gMapLoaded = true;
}

std::optional<std::string> DriveFolder(char drive) {
    drive = UpperAscii(drive);
    if (drive < 'A' || drive > 'Z') return std::nullopt;
    std::string f = CurrentMap().folders[drive - 'A'];
    if (f.empty()) return std::nullopt;
    return f;
}

std::vector<char> MappedDrives() {
    std::vector<char> drives;
    auto map = CurrentMap();
    for (int i = 0; i < 26; ++i)
        if (!map.folders[i].empty()) drives.push_back(static_cast<char>('A' + i));
    return drives;
}

char DriveOfHostPath(const std::string& hostPath) {
    auto map = CurrentMap();
    char best = 0;
    size_t bestLen = 0;
    for (int i = 0; i < 26; ++i) {
        const auto& f = map.folders[i];
        if (IsUnder(hostPath, f) && f.size() >= bestLen) {
            best = static_cast<char>('A' + i);
            bestLen = f.size();
        }
    }
    return best;
}

std::string ProgramPathOf(const std::string& hostPath) {
    char d = DriveOfHostPath(hostPath);
    if (!d) return hostPath;
    std::string folder = *DriveFolder(d);
    std::string rest = folder == "/" ? hostPath.substr(1) : hostPath.substr(folder.size());
    if (!rest.empty() && rest[0] == '/') rest.erase(0, 1);
    for (char& c : rest)
        if (c == '/') c = '\\';
    return std::string(1, d) + ":\\" + rest;
}

namespace {

enum class Look {
    kAny,    // the path found whatever the case, else as spelled
    kExact,  // only an entry spelled exactly as given
    kFound,  // only an entry found whatever the case
};

// HostPath; nothing when `look` asks for an entry that is not there. With
// `missing`, set when the entry's folder was read and holds no such entry.
std::optional<std::string> ResolveHostPath(std::string_view programPath, Look look,
                                           bool* missing = nullptr) {
    std::string p(programPath);
    for (char& c : p)
        if (c == '\\') c = '/';

    std::string root;  // host folder the remaining relative part hangs under
    std::string rest;
    if (p.size() >= 2 && p[1] == ':' &&
        ((p[0] >= 'A' && p[0] <= 'Z') || (p[0] >= 'a' && p[0] <= 'z'))) {
        auto folder = DriveFolder(p[0]);
        root = folder ? *folder : std::string("/nonexistent-drive-") + UpperAscii(p[0]);
        rest = p.substr(2);
    } else if (!programPath.empty() && programPath[0] == '\\') {
        char cur[4096];
        char drive = 'C';
        if (getcwd(cur, sizeof cur)) {
            if (char d = DriveOfHostPath(cur)) drive = d;
        }
        root = *DriveFolder(drive);
        rest = p;
    } else if (!p.empty() && p[0] == '/') {
        root = "/";
        rest = p;
    } else {
        root = "";
        rest = p;
    }

    std::vector<std::string> parts;
    for (size_t pos = 0; pos <= rest.size();) {
        const size_t slash = rest.find('/', pos);
        std::string part =
            rest.substr(pos, slash == std::string::npos ? std::string::npos : slash - pos);
        pos = slash == std::string::npos ? rest.size() + 1 : slash + 1;
        if (!part.empty() && part != ".") parts.push_back(std::move(part));
    }
    const bool trailingSlash = !rest.empty() && rest.back() == '/';
    const auto finish = [trailingSlash, look](std::string result,
                                              bool found) -> std::optional<std::string> {
        if (look == Look::kFound && !found) return std::nullopt;
        if (result.empty()) result = ".";
        if (trailingSlash && result != "/") result += "/";
        return result;
    };

    // Most paths name an existing entry exactly, or a new one in a folder
    // that exists exactly: one look at the whole path (and one reading of the
    // folder) instead of one per part. The walk below gives the same then.
    std::size_t from = 0;  // the walk's first part
    std::string result = root;
    bool exists = true;
    const bool climbs = std::find(parts.begin(), parts.end(), "..") != parts.end();
    if (!parts.empty() && parts.back() != "..") {
        const std::string folder = JoinParts(root, parts, parts.size() - 1);
        const std::string full = JoinParts(folder, parts, parts.size(), parts.size() - 1);
        if (Exists(full)) return finish(full, true);
        if (look == Look::kExact) return std::nullopt;
        std::optional<std::string> found;
        int error = FindCaseBlind(folder, parts.back(), found);
        if (missing) *missing = error == 0 && !found;
        if (error == 0 || parts.size() == 1)
            return finish(JoinParts(folder, {found ? *found : parts.back()}, 1), found.has_value());
        // The folder is not there as spelled: the deepest folder of the path
        // that is there as spelled is read for its next part, and the walk
        // goes on from there (it would have found every part above as
        // spelled). A folder that cannot be read for another reason (no right
        // to read it) leaves the path to the walk, and so does a path with "..".
        for (std::size_t k = parts.size() - 1; !climbs && (error == ENOENT || error == ENOTDIR);) {
            if (k-- == 0)  // not even the root is there
                return finish(JoinParts(root, parts, parts.size()), false);
            const std::string above = JoinParts(root, parts, k);
            error = FindCaseBlind(above, parts[k], found, true);
            if (error != 0) continue;
            if (!found) return finish(JoinParts(above, parts, parts.size(), k), false);
            result = JoinParts(above, {*found}, 1);
            from = k + 1;
            break;
        }
    }

    if (look == Look::kExact) return std::nullopt;

    // Walk the parts, matching existing entries case-blind.
    if (parts.empty() && look == Look::kFound) exists = Exists(root.empty() ? "." : root);
    for (std::size_t i = from; i < parts.size(); ++i) {
        const std::string& part = parts[i];
        std::string name = part;
        if (exists && part != "..") {
            std::string candidate = JoinParts(result, {part}, 1);
            if (!Exists(candidate)) {
                std::optional<std::string> found;
                FindCaseBlind(result, part, found);
                if (found) {
                    name = *found;
                } else {
                    exists = false;
                }
            }
        }
        result = JoinParts(result, {name}, 1);
    }
    return finish(result, exists);
}

}  // namespace

std::string HostPath(std::string_view programPath) {
    return *ResolveHostPath(programPath, Look::kAny);
}

std::optional<std::string> ExactHostPath(std::string_view programPath) {
    return ResolveHostPath(programPath, Look::kExact);
}

std::optional<std::string> FoundHostPath(std::string_view programPath) {
    return ResolveHostPath(programPath, Look::kFound);
}

HostLook LookUpHostPath(std::string_view programPath) {
    HostLook look;
    look.path = *ResolveHostPath(programPath, Look::kAny, &look.missing);
    return look;
}

}  // namespace kavlen
