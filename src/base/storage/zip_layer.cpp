#include "base/storage/zip_layer.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <zip.h>

#include <algorithm>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <fstream>
#include <iterator>
#include <memory>

#include "base/files/shared_access.h"
#include "base/messages/message_box.h"
#include "base/messages/status_hints.h"
#include "base/text/code_page_literal.h"
#include "base/text/text_routines.h"
#include "platform/file_system.h"
#include "platform/host_path.h"
#include "platform/write_faults.h"

namespace kavlen {
namespace {

std::vector<std::string> gLines;

std::vector<std::string> SplitBlanks(std::string_view list) {
    std::vector<std::string> items;
    std::size_t i = 0;
    while (i < list.size()) {
        while (i < list.size() && list[i] == ' ') ++i;
        std::size_t j = i;
        while (j < list.size() && list[j] != ' ') ++j;
        if (j > i) items.emplace_back(list.substr(i, j - i));
        i = j;
    }
    return items;
}

bool Absolute(std::string_view path) {
    return (!path.empty() && path[0] == '\\') || (path.size() >= 2 && path[1] == ':');
}

std::string JoinPath(std::string_view dir, std::string_view name) {
    if (dir.empty()) return std::string(name);
    std::string out(dir);
    if (out.back() != '\\' && out.back() != ':') out += '\\';
    return out + std::string(name);
}

bool MatchesAny(const std::vector<std::string>& masks, const std::string& name) {
    return std::any_of(masks.begin(), masks.end(),
                       [&](const std::string& m) { return MatchWildcard83(m, name); });
}

std::string ProgressLine(std::string_view name, const std::string& tail) {
    std::string line = " " + std::string(name.substr(0, 34));
    line.resize(35, ' ');
    return line + tail;
}

std::string SizeColumn(std::uint64_t size) {
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "%10llu", static_cast<unsigned long long>(size));
    return buffer;
}

// 8.3: upper case, the name cut to eight characters and the extension to three.
std::string DosName(const std::string& name) {
    std::string upper = UpperStr(name);
    std::size_t dot = upper.rfind('.');
    std::string base = dot == std::string::npos ? upper : upper.substr(0, dot);
    std::string ext = dot == std::string::npos ? "" : upper.substr(dot + 1);
    base.erase(std::remove(base.begin(), base.end(), '.'), base.end());
    return base.substr(0, 8) + (ext.empty() ? "" : "." + ext.substr(0, 3));
}

bool StoredSuffix(const std::string& name) {
    static const char* const kStored[] = {"GIF", "PNG", "Z",   "ZIP", "ZOO", "ARC",
                                          "LZH", "ARJ", "TAZ", "TGZ", "LHA"};
    std::size_t dot = name.rfind('.');
    if (dot == std::string::npos) return false;
    std::string ext = UpperStr(name.substr(dot + 1));
    return std::any_of(std::begin(kStored), std::end(kStored),
                       [&](const char* s) { return ext == s; });
}

bool ReadHostFile(const std::string& host, std::string* bytes) {
    std::ifstream in(host, std::ios::binary);
    if (!in) return false;
    bytes->assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    return !in.bad();
}

// Writes through the fault seam: one counted write per file, which goes
// beside the file and is renamed over it.
int WriteWhole(std::string_view programPath, std::string_view bytes) {
    if (int fault = WriteFaultCheck()) return fault;
    return ReplaceFileContents(programPath, bytes);
}

struct FileToAdd {
    std::string host;
    std::string entry;
};

// The regular files a mask names: its directory (relative to baseDir unless
// absolute) and an 8.3 wildcard for the names; with recurse, subfolders too.
void CollectMask(const std::string& mask, std::string_view baseDir, std::uint16_t options,
                 std::vector<FileToAdd>* files) {
    std::size_t slash = mask.rfind('\\');
    std::string dir = slash == std::string::npos ? "" : mask.substr(0, slash);
    std::string nameMask = UpperStr(slash == std::string::npos ? mask : mask.substr(slash + 1));
    if (nameMask.size() == 2 && nameMask[1] == ':') return;
    std::string programDir = Absolute(dir) ? (dir.empty() ? "\\" : dir) : JoinPath(baseDir, dir);
    const bool dirNames = (options & (kArchiveFullNames | kArchiveRecurse)) != 0;
    std::string entryPrefix;
    if (dirNames && !Absolute(dir) && !dir.empty()) {
        entryPrefix = dir;
        std::replace(entryPrefix.begin(), entryPrefix.end(), '\\', '/');
        entryPrefix += '/';
    }
    std::vector<std::pair<std::string, std::string>> folders{{HostPath(programDir), entryPrefix}};
    for (std::size_t f = 0; f < folders.size(); ++f) {
        DIR* d = opendir(folders[f].first.c_str());
        if (d == nullptr) continue;
        std::vector<std::string> names;
        while (dirent* e = readdir(d)) names.emplace_back(e->d_name);
        closedir(d);
        std::sort(names.begin(), names.end());
        for (const std::string& name : names) {
            if (name == "." || name == "..") continue;
            std::string host = folders[f].first + "/" + name;
            struct stat st {};
            if (lstat(host.c_str(), &st) != 0) continue;
            if (S_ISDIR(st.st_mode)) {
                if (options & kArchiveRecurse)
                    folders.emplace_back(host, folders[f].second + name + "/");
                continue;
            }
            if (!S_ISREG(st.st_mode) || !MatchWildcard83(nameMask, UpperStr(name))) continue;
            std::string entry = folders[f].second + name;
            if (!(options & kArchiveLongNames)) {
                std::string dosEntry;
                std::size_t from = 0;
                for (std::size_t to; (to = entry.find('/', from)) != std::string::npos;
                     from = to + 1)
                    dosEntry += DosName(entry.substr(from, to - from)) + "/";
                entry = dosEntry + DosName(entry.substr(from));
            }
            files->push_back({host, entry});
        }
    }
}

std::string EntryFileName(const std::string& entry) {
    std::size_t slash = entry.rfind('/');
    return slash == std::string::npos ? entry : entry.substr(slash + 1);
}

struct ZipCloser {
    void operator()(zip_t* z) const { zip_discard(z); }
};

}  // namespace

const std::vector<std::string>& ZipProgressLines() {
    return gLines;
}

std::string ZipArchiveName(std::string_view archiveName) {
    std::string name(archiveName);
    std::size_t slash = name.find_last_of("\\:");
    std::string last = slash == std::string::npos ? name : name.substr(slash + 1);
    if (last.find('.') == std::string::npos) name += ".ZIP";
    return name;
}

bool SafeArchiveEntryName(std::string_view name) {
    if (name.empty() || name[0] == '/' || name.find('\\') != std::string_view::npos) return false;
    if (name.size() >= 2 && name[1] == ':') return false;
    if (std::any_of(name.begin(), name.end(),
                    [](char c) { return static_cast<unsigned char>(c) < 0x20; }))
        return false;
    std::size_t from = 0;
    while (from <= name.size()) {
        std::size_t to = name.find('/', from);
        if (to == std::string_view::npos) to = name.size();
        std::string_view part = name.substr(from, to - from);
        if (part == "." || part == "..") return false;
        if (part.empty() && to != name.size()) return false;  // "a//b"
        from = to + 1;
    }
    return true;
}

int ZipAddFiles(std::string_view archiveName, std::string_view baseDir, std::string_view list,
                std::uint16_t options) {
    gLines.clear();
    const std::string archive = ZipArchiveName(UpperStr(archiveName));
    std::vector<std::string> include;
    std::vector<std::string> exclude;
    for (const std::string& item : SplitBlanks(list)) {
        if (item.size() > 2 && (item[0] == '-') && (item[1] == 'x' || item[1] == 'X'))
            exclude.push_back(UpperStr(item.substr(2)));
        else
            include.push_back(item);
    }
    std::vector<FileToAdd> files;
    for (const std::string& mask : include) CollectMask(mask, baseDir, options, &files);
    // Exclusions name files by their name, or by a path relative to the base.
    files.erase(std::remove_if(files.begin(), files.end(),
                               [&](const FileToAdd& f) {
                                   std::string upper = UpperStr(EntryFileName(f.entry));
                                   for (const std::string& x : exclude) {
                                       std::size_t slash = x.rfind('\\');
                                       std::string nameMask =
                                           slash == std::string::npos ? x : x.substr(slash + 1);
                                       if (!MatchWildcard83(nameMask, upper)) continue;
                                       if (slash == std::string::npos) return true;
                                       std::string dir =
                                           Absolute(x) ? x.substr(0, slash)
                                                       : JoinPath(baseDir, x.substr(0, slash));
                                       std::string host = HostPath(dir);
                                       if (f.host.rfind(host + "/", 0) == 0 &&
                                           f.host.find('/', host.size() + 1) == std::string::npos)
                                           return true;
                                   }
                                   return false;
                               }),
                files.end());
    // One entry per name: the first mask that named it wins.
    std::vector<FileToAdd> unique;
    for (const FileToAdd& f : files)
        if (std::none_of(unique.begin(), unique.end(),
                         [&](const FileToAdd& u) { return u.entry == f.entry; }))
            unique.push_back(f);

    OpenProgressWindow("Vytváření archivu: "_kam.str() + archive, 0,
                       static_cast<std::int32_t>(unique.size()));
    int rc = 0;
    if (unique.empty()) rc = kZipNothingToDo;
    zip_error_t error;
    zip_error_init(&error);
    zip_source_t* buffer = rc == 0 ? zip_source_buffer_create(nullptr, 0, 0, &error) : nullptr;
    std::unique_ptr<zip_t, ZipCloser> zip;
    if (rc == 0) {
        zip.reset(buffer == nullptr ? nullptr : zip_open_from_source(buffer, ZIP_TRUNCATE, &error));
        if (!zip) {
            if (buffer != nullptr) zip_source_free(buffer);
            rc = kZipWriteError;
        } else {
            zip_source_keep(buffer);
        }
    }
    std::deque<std::string> contents;
    for (std::size_t i = 0; rc == 0 && i < unique.size(); ++i) {
        const FileToAdd& f = unique[i];
        contents.emplace_back();
        struct stat st {};
        if (!ReadHostFile(f.host, &contents.back()) || stat(f.host.c_str(), &st) != 0) {
            rc = kZipReadError;
            break;
        }
        zip_source_t* source =
            zip_source_buffer(zip.get(), contents.back().data(), contents.back().size(), 0);
        zip_int64_t index =
            source == nullptr ? -1 : zip_file_add(zip.get(), f.entry.c_str(), source, 0);
        if (index < 0) {
            if (source != nullptr) zip_source_free(source);
            rc = kZipWriteError;
            break;
        }
        const zip_uint64_t at = static_cast<zip_uint64_t>(index);
        zip_set_file_compression(zip.get(), at,
                                 StoredSuffix(f.entry) ? ZIP_CM_STORE : ZIP_CM_DEFLATE,
                                 StoredSuffix(f.entry) ? 0 : 9);
        const std::uint32_t stamp = DosStampOf(st.st_mtime);
        zip_file_set_dostime(zip.get(), at, static_cast<zip_uint16_t>(stamp & 0xFFFF),
                             static_cast<zip_uint16_t>(stamp >> 16), 0);
        gLines.push_back(ProgressLine(f.entry, SizeColumn(contents.back().size())));
        SetProgressWindowPos(static_cast<std::int32_t>(i + 1));
    }
    std::string bytes;
    if (rc == 0) {
        if (zip_close(zip.get()) != 0) {
            rc = kZipWriteError;
        } else {
            zip.release();
            zip_stat_t st;
            zip_stat_init(&st);
            if (zip_source_stat(buffer, &st) != 0 || zip_source_open(buffer) != 0) {
                rc = kZipWriteError;
            } else {
                bytes.resize(st.size);
                if (zip_source_read(buffer, bytes.data(), st.size) !=
                    static_cast<zip_int64_t>(st.size))
                    rc = kZipWriteError;
                zip_source_close(buffer);
            }
        }
    }
    if (buffer != nullptr && !zip) zip_source_free(buffer);
    if (rc == 0 && WriteWhole(archive, bytes) != 0) rc = kZipWriteError;
    CloseProgressWindow();
    if (rc != 0) ShowErrorBox("Archivace se neprovedla v důsledku chyby."_kam);
    return rc;
}

bool ReadZipDirectory(std::string_view archiveName, std::vector<ZipEntryInfo>* entries) {
    entries->clear();
    int error = 0;
    zip_t* zip = zip_open(HostPath(archiveName).c_str(), ZIP_RDONLY, &error);
    if (zip == nullptr) return false;
    const zip_int64_t count = zip_get_num_entries(zip, 0);
    for (zip_int64_t i = 0; i < count; ++i) {
        zip_stat_t st;
        if (zip_stat_index(zip, static_cast<zip_uint64_t>(i), ZIP_FL_ENC_RAW, &st) != 0) continue;
        ZipEntryInfo info;
        info.name = st.name;
        info.size = st.size;
        info.compressedSize = st.comp_size;
        // libzip reads the DOS stamp as local time, as DosStampOf writes it.
        info.dosStamp = DosStampOf(st.mtime);
        entries->push_back(info);
    }
    zip_discard(zip);
    return true;
}

int ZipExtractFiles(std::string_view archiveName, std::string_view targetDir, std::string_view list,
                    std::uint16_t options) {
    gLines.clear();
    const std::string archive = ZipArchiveName(UpperStr(archiveName));
    OpenProgressWindow("Obnova z archivu: "_kam.str() + archive, 0, 0);
    int rc = 0;
    int error = 0;
    std::unique_ptr<zip_t, ZipCloser> zip(zip_open(HostPath(archive).c_str(), ZIP_RDONLY, &error));
    if (!zip) rc = kZipDamaged;
    std::vector<std::string> include;
    std::vector<std::string> exclude;
    for (const std::string& item : SplitBlanks(list)) {
        if (item.size() > 2 && item[0] == '-' && (item[1] == 'x' || item[1] == 'X'))
            exclude.push_back(UpperStr(item.substr(2)));
        else
            include.push_back(UpperStr(item));
    }
    if (include.empty()) include.emplace_back("*.*");

    // The whole archive is checked before anything is written.
    struct Entry {
        zip_uint64_t index;
        std::string name;
    };
    std::vector<Entry> chosen;
    const zip_int64_t count = zip ? zip_get_num_entries(zip.get(), 0) : 0;
    for (zip_int64_t i = 0; rc == 0 && i < count; ++i) {
        const zip_uint64_t at = static_cast<zip_uint64_t>(i);
        const char* raw = zip_get_name(zip.get(), at, ZIP_FL_ENC_RAW);
        std::string name = raw == nullptr ? "" : raw;
        zip_uint8_t system = 0;
        zip_uint32_t attributes = 0;
        zip_file_get_external_attributes(zip.get(), at, 0, &system, &attributes);
        const mode_t mode = static_cast<mode_t>(attributes >> 16);
        const bool special =
            system == ZIP_OPSYS_UNIX && (mode & S_IFMT) != 0 && !S_ISREG(mode) && !S_ISDIR(mode);
        const bool folder = !name.empty() && name.back() == '/';
        if (!SafeArchiveEntryName(folder ? name.substr(0, name.size() - 1) : name) || special) {
            ShowErrorBox("Archiv "_kam.str() + archive +
                         " obsahuje nepřípustný název souboru "_kam.str() + name);
            rc = kZipUnsafeEntry;
            break;
        }
        if (folder) continue;
        std::string key = UpperStr((options & kArchiveFullNames) ? name : EntryFileName(name));
        std::string match = UpperStr(EntryFileName(name));
        if (!MatchesAny(include, match) || MatchesAny(exclude, match)) continue;
        chosen.push_back({at, key});
    }

    std::string targetHost = HostPath(targetDir);
    char resolved[PATH_MAX];
    if (rc == 0 && realpath(targetHost.c_str(), resolved) == nullptr) rc = kZipWriteError;
    const std::string root = rc == 0 ? std::string(resolved) : std::string();
    SetProgressWindowMax(static_cast<std::int32_t>(chosen.size()));
    for (std::size_t c = 0; rc == 0 && c < chosen.size(); ++c) {
        const Entry& e = chosen[c];
        std::string relative =
            (options & kArchiveFullNames)
                ? std::string(zip_get_name(zip.get(), e.index, ZIP_FL_ENC_RAW))
                : EntryFileName(zip_get_name(zip.get(), e.index, ZIP_FL_ENC_RAW));
        std::string programRelative = relative;
        std::replace(programRelative.begin(), programRelative.end(), '/', '\\');
        const std::string programPath = JoinPath(targetDir, programRelative);
        // Folders of full names are made under the target, never through a link.
        std::string folderHost = root;
        bool inside = true;
        for (std::size_t from = 0, to;
             inside && (to = relative.find('/', from)) != std::string::npos; from = to + 1) {
            folderHost += "/" + relative.substr(from, to - from);
            struct stat st {};
            if (lstat(folderHost.c_str(), &st) != 0) {
                if (mkdir(folderHost.c_str(), 0777) != 0) inside = false;
            } else if (!S_ISDIR(st.st_mode)) {
                inside = false;
            }
        }
        const std::string host = HostPath(programPath);
        std::size_t hostSlash = host.rfind('/');
        char parent[PATH_MAX];
        if (inside &&
            (hostSlash == std::string::npos ||
             realpath(host.substr(0, hostSlash).c_str(), parent) == nullptr ||
             (std::string(parent) != root && std::string(parent).rfind(root + "/", 0) != 0)))
            inside = false;
        struct stat existing {};
        if (inside && lstat(host.c_str(), &existing) == 0 && !S_ISREG(existing.st_mode))
            inside = false;
        if (!inside) {
            ShowErrorBox("Archiv "_kam.str() + archive +
                         " obsahuje nepřípustný název souboru "_kam.str() + relative);
            rc = kZipUnsafeEntry;
            break;
        }
        // Copies left beside the file by a run that was cut off go first.
        const std::string leftPrefix = host.substr(hostSlash + 1) + ".kavlen-new-";
        if (DIR* d = opendir(host.substr(0, hostSlash).c_str())) {
            while (dirent* de = readdir(d))
                if (std::strncmp(de->d_name, leftPrefix.c_str(), leftPrefix.size()) == 0)
                    unlink((host.substr(0, hostSlash + 1) + de->d_name).c_str());
            closedir(d);
        }
        if (FileInUse(programPath)) {
            gLines.push_back(ProgressLine(relative, " soubor zabrán jinou stanicí"_kam.str()));
            continue;
        }
        zip_stat_t st;
        zip_stat_init(&st);
        std::string bytes;
        zip_file_t* file = zip_stat_index(zip.get(), e.index, 0, &st) == 0
                               ? zip_fopen_index(zip.get(), e.index, 0)
                               : nullptr;
        if (file == nullptr) {
            rc = kZipDamaged;
            break;
        }
        bytes.resize(st.size);
        zip_int64_t read = zip_fread(file, bytes.data(), st.size);
        char probe = 0;
        if (read == static_cast<zip_int64_t>(st.size))
            read += zip_fread(file, &probe, 1);  // checks the CRC
        zip_fclose(file);
        if (read != static_cast<zip_int64_t>(st.size)) {
            rc = kZipDamaged;
            break;
        }
        gLines.push_back(ProgressLine(relative, SizeColumn(st.size)));
        if (WriteWhole(programPath, bytes) != 0) {
            rc = kZipWriteError;
            break;
        }
        // The file gets back the time it had when it was archived.
        if (st.valid & ZIP_STAT_MTIME) {
            const timespec times[2] = {{0, UTIME_OMIT}, {st.mtime, 0}};
            utimensat(AT_FDCWD, host.c_str(), times, 0);
        }
        SetProgressWindowPos(static_cast<std::int32_t>(c + 1));
    }
    CloseProgressWindow();
    if (rc != 0)
        ShowErrorBox("Obnova z archivu se neprovedla v důsledku chyby č. "_kam.str() +
                     std::to_string(rc) + ".");
    return rc;
}

}  // namespace kavlen
