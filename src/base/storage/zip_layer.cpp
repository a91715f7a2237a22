#include "base/storage/zip_layer.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <zip.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <deque>
#include <fstream>
#include <iterator>
#include <map>
#include <memory>
#include <new>
#include <set>

#include "base/files/shared_access.h"
#include "base/messages/message_box.h"
#include "base/messages/status_hints.h"
#include "base/text/code_page_literal.h"
#include "base/text/text_routines.h"
#include "platform/file_system.h"
#include "platform/host_path.h"
#include "platform/write_faults.h"

namespace kavlen {

std::uint64_t ZipVolumeBytes = kDiskVolumeBytes;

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

// A regular file's bytes, as long as it was when opened; false for anything
// else (a FIFO is opened without waiting for a writer).
bool ReadHostFile(const std::string& host, std::string* bytes) {
    const int fd = open(host.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    struct stat st {};
    bool ok = fd >= 0 && fstat(fd, &st) == 0 && S_ISREG(st.st_mode);
    if (ok) bytes->resize(static_cast<std::size_t>(st.st_size));
    for (std::size_t done = 0; ok && done < bytes->size();) {
        const ssize_t got =
            pread(fd, bytes->data() + done, bytes->size() - done, static_cast<off_t>(done));
        if (got < 0 && errno == EINTR) continue;
        if (got <= 0) ok = false;
        if (got > 0) done += static_cast<std::size_t>(got);
    }
    if (fd >= 0) close(fd);
    return ok;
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

constexpr int kMaxVolumes = 99;

// Whether the archive spans disks: the option on and the archive on A: or B:.
bool SpansDisks(const std::string& archive, std::uint16_t options) {
    return ZipSpansDisks(archive, options);
}

// "Please insert disk volume N", OK/Cancel; true on OK.
bool AskForVolume(int n) {
    return MessageBoxCaptioned("Kavlen", "Please insert disk volume " + std::to_string(n),
                               kConfirmationBox, kButtonsOkCancel) == kResultOk;
}

// Deletes the archive and every volume of it; false when one stays.
bool DeleteVolumes(const std::string& archive) {
    bool ok = !FileOrFolderExists(archive) || DeleteFile(archive) == 0;
    for (int n = 1; n <= kMaxVolumes; ++n) {
        const std::string volume = ZipVolumeName(archive, n);
        if (FileOrFolderExists(volume) && DeleteFile(volume) != 0) ok = false;
    }
    return ok;
}

// The archive's bytes as volumes of ZipVolumeBytes, the last under the
// archive's own name, each asked for from the second on. The old archive
// and its volumes go first: the medium never holds old and new volumes
// that would read as one archive.
int WriteVolumes(const std::string& archive, const std::string& bytes) {
    const std::uint64_t size = std::max<std::uint64_t>(ZipVolumeBytes, 1);
    const std::uint64_t count = bytes.empty() ? 1 : (bytes.size() + size - 1) / size;
    if (count > kMaxVolumes) {
        ShowErrorBox("Archiv "_kam.str() + archive + " by potřeboval víc než 99 svazků."_kam.str());
        return kZipWriteError;
    }
    if (!DeleteVolumes(archive)) return kZipWriteError;
    for (std::uint64_t i = 0; i < count; ++i) {
        const int n = static_cast<int>(i + 1);
        if (n > 1 && !AskForVolume(n)) return kZipCancelled;
        const std::string name = i + 1 == count ? archive : ZipVolumeName(archive, n);
        const std::uint64_t at = i * size;
        if (WriteWhole(name, std::string_view(bytes).substr(at, size)) != 0) return kZipWriteError;
    }
    return 0;
}

// What the end of central directory record at the end of a volume says:
// whether there is one, the number of its disk, and how many bytes of the
// archive lie before the volume (the directory ends where the record begins,
// so a record that places the directory's end beyond its own place in the
// volume closes an archive whose earlier bytes are on earlier volumes).
// `tail` is the volume's end, starting at byte `tailAt` of the volume. Sizes
// of ZIP64 (0xFFFFFFFF) say nothing of the volumes here: only the disk
// number counts then.
struct VolumeEnd {
    bool found = false;
    bool sized = false;  // bytesBefore is known
    std::uint16_t disk = 0;
    std::uint64_t bytesBefore = 0;
};

std::uint32_t LittleEndian(std::string_view bytes, std::size_t at, std::size_t width) {
    std::uint32_t value = 0;
    for (std::size_t i = width; i-- > 0;)
        value = (value << 8) | static_cast<unsigned char>(bytes[at + i]);
    return value;
}

constexpr std::size_t kEndRecordSize = 22;
constexpr std::size_t kLongestComment = 65535;

VolumeEnd ReadVolumeEnd(std::string_view tail, std::uint64_t tailAt) {
    VolumeEnd end;
    if (tail.size() < kEndRecordSize) return end;
    const std::size_t lowest = tail.size() > kEndRecordSize + kLongestComment
                                   ? tail.size() - kEndRecordSize - kLongestComment
                                   : 0;
    for (std::size_t at = tail.size() - kEndRecordSize + 1; at-- > lowest;) {
        if (tail.compare(at, 4, "PK\x05\x06") != 0 ||
            at + kEndRecordSize + LittleEndian(tail, at + 20, 2) != tail.size())
            continue;
        end.found = true;
        end.disk = static_cast<std::uint16_t>(LittleEndian(tail, at + 4, 2));
        const std::uint32_t size = LittleEndian(tail, at + 12, 4);
        const std::uint32_t offset = LittleEndian(tail, at + 16, 4);
        if (size == 0xFFFFFFFF || offset == 0xFFFFFFFF) return end;
        end.sized = true;
        const std::uint64_t directoryEnd = std::uint64_t{offset} + size;
        const std::uint64_t here = tailAt + at;
        end.bytesBefore = directoryEnd > here ? directoryEnd - here : 0;
        return end;
    }
    return end;
}

// Whether the file is the last volume of a spanned archive by its end
// record: a disk number above 0, or a directory that begins before the file.
// This is what the medium holds after archiving, with volume 1 elsewhere.
bool IsLastVolumeOfSpan(const std::string& archive) {
    std::ifstream in(HostPath(archive), std::ios::binary | std::ios::ate);
    if (!in) return false;
    const std::streamoff size = in.tellg();
    if (size < static_cast<std::streamoff>(kEndRecordSize)) return false;
    const std::streamoff from = std::max<std::streamoff>(
        0, size - static_cast<std::streamoff>(kEndRecordSize + kLongestComment));
    std::string tail(static_cast<std::size_t>(size - from), '\0');
    in.seekg(from);
    if (!in.read(tail.data(), static_cast<std::streamsize>(tail.size()))) return false;
    const VolumeEnd end = ReadVolumeEnd(tail, static_cast<std::uint64_t>(from));
    return end.found && (end.disk > 0 || end.bytesBefore > 0);
}

// The volumes of a spanned archive, each held open, read by libzip as one
// archive through a source over them: never joined in memory. Only regular
// files are volumes (a link to a device, a FIFO or a folder is refused
// before a byte is read), and each is read only up to the size it had when
// it was opened.
struct SpannedVolumes {
    struct Volume {
        int fd = -1;
        std::uint64_t at = 0;  // where the volume begins in the archive
        std::uint64_t size = 0;
    };
    SpannedVolumes() { zip_error_init(&error); }
    ~SpannedVolumes() {
        for (const Volume& v : volumes) close(v.fd);
        zip_error_fini(&error);
    }
    SpannedVolumes(const SpannedVolumes&) = delete;
    SpannedVolumes& operator=(const SpannedVolumes&) = delete;

    // Reads up to `length` bytes at `offset` of the joined archive; -1 on a
    // failed read.
    zip_int64_t Read(std::uint64_t offset, char* out, std::uint64_t length) {
        std::uint64_t done = 0;
        auto v = std::upper_bound(volumes.begin(), volumes.end(), offset,
                                  [](std::uint64_t o, const Volume& x) { return o < x.at; });
        if (v != volumes.begin()) --v;
        for (; v != volumes.end() && done < length; ++v) {
            while (done < length) {
                const std::uint64_t from = offset + done;
                if (from < v->at || from >= v->at + v->size) break;
                const std::uint64_t want = std::min(length - done, v->at + v->size - from);
                const ssize_t got = pread(v->fd, out + done, static_cast<std::size_t>(want),
                                          static_cast<off_t>(from - v->at));
                if (got < 0 && errno == EINTR) continue;
                if (got <= 0) {  // a volume cut since it was opened
                    zip_error_set(&error, ZIP_ER_READ, got < 0 ? errno : EIO);
                    return -1;
                }
                done += static_cast<std::uint64_t>(got);
            }
        }
        return static_cast<zip_int64_t>(done);
    }

    std::vector<Volume> volumes;
    std::uint64_t size = 0;
    std::uint64_t position = 0;
    zip_error_t error;
};

zip_int64_t SpannedSource(void* state, void* data, zip_uint64_t length, zip_source_cmd_t command) {
    auto* set = static_cast<SpannedVolumes*>(state);
    switch (command) {
        case ZIP_SOURCE_OPEN:
            set->position = 0;
            return 0;
        case ZIP_SOURCE_READ: {
            const std::uint64_t left = set->size - std::min(set->position, set->size);
            const zip_int64_t got =
                set->Read(set->position, static_cast<char*>(data), std::min(length, left));
            if (got > 0) set->position += static_cast<std::uint64_t>(got);
            return got;
        }
        case ZIP_SOURCE_CLOSE:
        case ZIP_SOURCE_FREE:  // the set belongs to the caller
            return 0;
        case ZIP_SOURCE_STAT: {
            if (length < sizeof(zip_stat_t)) return -1;
            auto* st = static_cast<zip_stat_t*>(data);
            zip_stat_init(st);
            st->size = set->size;
            st->valid |= ZIP_STAT_SIZE;
            return sizeof(zip_stat_t);
        }
        case ZIP_SOURCE_ERROR:
            return zip_error_to_data(&set->error, data, length);
        case ZIP_SOURCE_SEEK: {
            const zip_int64_t to =
                zip_source_seek_compute_offset(set->position, set->size, data, length, &set->error);
            if (to < 0) return -1;
            set->position = static_cast<std::uint64_t>(to);
            return 0;
        }
        case ZIP_SOURCE_TELL:
            return static_cast<zip_int64_t>(set->position);
        case ZIP_SOURCE_SUPPORTS:
            return zip_source_make_command_bitmap(
                ZIP_SOURCE_OPEN, ZIP_SOURCE_READ, ZIP_SOURCE_CLOSE, ZIP_SOURCE_STAT,
                ZIP_SOURCE_ERROR, ZIP_SOURCE_FREE, ZIP_SOURCE_SEEK, ZIP_SOURCE_TELL,
                ZIP_SOURCE_SUPPORTS, -1);
        default:
            zip_error_set(&set->error, ZIP_ER_OPNOTSUPP, 0);
            return -1;
    }
}

// A spanned archive's volumes in order, each asked for and held open; the
// code of the failure (said to the user, naming the volume) when one is
// missing, no regular file or cannot be read. The last volume's end record
// says how many bytes come before it: a last volume left in the drive when
// an earlier one is asked for is that one missing.
int OpenVolumes(const std::string& archive, SpannedVolumes* set) {
    const auto missing = [&](int n) {
        ShowErrorBox("Svazek "_kam.str() + std::to_string(n) + " archivu "_kam.str() + archive +
                     " nenalezen."_kam.str());
        return kZipDamaged;
    };
    for (int n = 1; n <= kMaxVolumes; ++n) {
        if (!AskForVolume(n)) return kZipCancelled;
        const std::string volume = ZipVolumeName(archive, n);
        bool last = !FileOrFolderExists(volume);
        // Volume n is the archive's own name only when no later volume is there.
        for (int m = n + 1; last && m <= kMaxVolumes; ++m)
            if (FileOrFolderExists(ZipVolumeName(archive, m))) return missing(n);
        const std::string name = last ? archive : volume;
        if (!FileOrFolderExists(name)) return missing(n);
        // Opened without waiting (a FIFO would wait for a writer), then
        // checked for what it is.
        const int fd = open(HostPath(name).c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
        struct stat st {};
        if (fd < 0 || fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
            const std::string reason =
                fd < 0
                    ? "nelze otevřít: "_kam.str() + std::strerror(errno)
                    : "není obyčejný soubor (složka, roura, zařízení nebo odkaz na ně)"_kam.str();
            if (fd >= 0) close(fd);
            ShowErrorBox("Svazek "_kam.str() + std::to_string(n) + " archivu "_kam.str() + archive +
                         " (" + name + ") " + reason +
                         ". Z archivu nebylo nic obnoveno."_kam.str());
            return kZipReadError;
        }
        set->volumes.push_back({fd, set->size, static_cast<std::uint64_t>(st.st_size)});
        set->size += static_cast<std::uint64_t>(st.st_size);
        if (!last) continue;
        // The end of the last volume, read on its own.
        const std::uint64_t volumeSize = static_cast<std::uint64_t>(st.st_size);
        const std::uint64_t tailAt = volumeSize > kEndRecordSize + kLongestComment
                                         ? volumeSize - kEndRecordSize - kLongestComment
                                         : 0;
        std::string tail(static_cast<std::size_t>(volumeSize - tailAt), '\0');
        if (set->Read(set->size - volumeSize + tailAt, tail.data(), tail.size()) !=
            static_cast<zip_int64_t>(tail.size())) {
            ShowErrorBox("Svazek "_kam.str() + std::to_string(n) + " archivu "_kam.str() + archive +
                         " (" + name + ") nelze přečíst. Z archivu nebylo nic obnoveno."_kam.str());
            return kZipReadError;
        }
        const VolumeEnd end = ReadVolumeEnd(tail, tailAt);
        if (end.found && end.sized && end.disk == 0 && end.bytesBefore != set->size - volumeSize)
            return missing(n);
        return 0;
    }
    return kZipDamaged;
}

// The archive opened for reading: a spanned one through its volumes (held in
// `volumes`, which must outlive it); null with the code in rc.
zip_t* OpenForReading(const std::string& archive, std::uint16_t options, SpannedVolumes* volumes,
                      int* rc) {
    int error = 0;
    if (!SpansDisks(archive, options) ||
        (!FileOrFolderExists(ZipVolumeName(archive, 1)) && !IsLastVolumeOfSpan(archive))) {
        zip_t* zip = zip_open(HostPath(archive).c_str(), ZIP_RDONLY, &error);
        if (zip == nullptr) *rc = kZipDamaged;
        return zip;
    }
    if ((*rc = OpenVolumes(archive, volumes)) != 0) return nullptr;
    zip_error_t zerror;
    zip_error_init(&zerror);
    zip_source_t* source = zip_source_function_create(SpannedSource, volumes, &zerror);
    zip_t* zip = source == nullptr ? nullptr : zip_open_from_source(source, ZIP_RDONLY, &zerror);
    if (zip == nullptr) {
        if (source != nullptr) zip_source_free(source);
        *rc = kZipDamaged;
    }
    zip_error_fini(&zerror);
    return zip;
}

// Deflate packs at best about 1032 bytes into one; a stored entry is as long
// as its packed bytes. A size claimed beyond that, or packed bytes beyond the
// archive, mark a damaged or hostile archive, refused before any allocation.
constexpr std::uint64_t kDeflateBestRatio = 1032;
constexpr std::uint64_t kLargestEntry = std::uint64_t{1} << 32;

bool PlausibleEntrySize(const zip_stat_t& st, std::uint64_t archiveSize) {
    if (!(st.valid & ZIP_STAT_SIZE) || !(st.valid & ZIP_STAT_COMP_SIZE)) return false;
    if (st.size > kLargestEntry || st.comp_size > archiveSize) return false;
    if ((st.valid & ZIP_STAT_COMP_METHOD) && st.comp_method == ZIP_CM_STORE)
        return st.size == st.comp_size;
    return st.size <= st.comp_size * kDeflateBestRatio + 64;
}

// Streams the entry into `host` (a new file), never more than the claimed
// size, with the CRC checked at the end; kZipDamaged when the entry is not
// what its header says, kZipWriteError when the file cannot be written.
int StageEntry(zip_t* zip, zip_uint64_t index, std::uint64_t size, const std::string& host) {
    zip_file_t* file = zip_fopen_index(zip, index, 0);
    if (file == nullptr) return kZipDamaged;
    const int out = open(host.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    int rc = out < 0 ? kZipWriteError : 0;
    std::uint64_t got = 0;
    char chunk[65536];
    while (rc == 0) {
        const zip_int64_t read = zip_fread(file, chunk, sizeof chunk);
        if (read < 0 || got + static_cast<std::uint64_t>(read) > size) rc = kZipDamaged;
        if (read <= 0) break;
        for (zip_int64_t done = 0; rc == 0 && done < read;) {
            const ssize_t w = write(out, chunk + done, static_cast<std::size_t>(read - done));
            if (w < 0 && errno != EINTR) rc = kZipWriteError;
            if (w > 0) done += w;
        }
        got += static_cast<std::uint64_t>(read);
    }
    zip_fclose(file);
    if (rc == 0 && got != size) rc = kZipDamaged;
    // An empty file has no bytes to flush.
    if (out >= 0 && ((rc == 0 && got > 0 && fsync(out) != 0) || close(out) != 0) && rc == 0)
        rc = kZipWriteError;
    return rc;
}

// The entries of one restore, read and checked into a hidden folder of the
// target before the first file is replaced, so that no entry is held in
// memory and a damaged one stops the restore with the target untouched. The
// folder goes on every way out; one a killed station left goes at the next
// restore into the same target.
constexpr const char* kStagePrefix = ".kavlen-restore-";

class RestoreStage {
public:
    explicit RestoreStage(const std::string& root) {
        if (DIR* d = opendir(root.c_str())) {
            std::vector<std::string> stale;
            while (dirent* e = readdir(d))
                if (std::strncmp(e->d_name, kStagePrefix, std::strlen(kStagePrefix)) == 0)
                    stale.push_back(root + "/" + e->d_name);
            closedir(d);
            for (const std::string& folder : stale) Remove(folder);
        }
        path_ = root + "/" + kStagePrefix + "XXXXXX";
        if (mkdtemp(path_.data()) == nullptr) path_.clear();
    }
    ~RestoreStage() {
        if (!path_.empty()) Remove(path_);
    }
    RestoreStage(const RestoreStage&) = delete;
    RestoreStage& operator=(const RestoreStage&) = delete;
    bool Ready() const { return !path_.empty(); }
    std::string File(std::size_t n) const { return path_ + "/" + std::to_string(n); }

private:
    static void Remove(const std::string& folder) {
        if (DIR* d = opendir(folder.c_str())) {
            while (dirent* e = readdir(d))
                if (std::strcmp(e->d_name, ".") != 0 && std::strcmp(e->d_name, "..") != 0)
                    unlink((folder + "/" + e->d_name).c_str());
            closedir(d);
        }
        rmdir(folder.c_str());
    }
    std::string path_;
};

// Puts a staged entry in place of `host` through the fault seam (one counted
// write per file): the copy takes an existing file's permissions and is
// renamed over it, so the file holds its old bytes or the archive's.
int PutInPlace(const std::string& staged, const std::string& host) {
    if (int fault = WriteFaultCheck()) return fault;
    struct stat existing {};
    if (stat(host.c_str(), &existing) == 0 && chmod(staged.c_str(), existing.st_mode & 07777) != 0)
        return kZipWriteError;
    // rename replaces the name itself: a link standing there is replaced, not followed.
    return rename(staged.c_str(), host.c_str()) == 0 ? 0 : kZipWriteError;
}

// Room kept in a name and a path for a copy written beside a file.
constexpr std::size_t kNameRoom = 32;

// Whether every part of the name and the whole target path fit the file system.
bool FitsTheFileSystem(const std::string& relative, const std::string& host) {
    if (host.size() + kNameRoom >= PATH_MAX) return false;
    for (std::size_t from = 0; from <= relative.size();) {
        std::size_t to = relative.find('/', from);
        if (to == std::string::npos) to = relative.size();
        if (to - from + kNameRoom > NAME_MAX) return false;
        from = to + 1;
    }
    return true;
}

// Whether the folders of `relative` under `root` are real folders or missing
// (made later), never links or files, and an existing target a regular file.
bool TargetInside(const std::string& root, const std::string& relative, const std::string& host) {
    std::string folderHost = root;
    bool missing = false;
    for (std::size_t from = 0, to; (to = relative.find('/', from)) != std::string::npos;
         from = to + 1) {
        folderHost += "/" + relative.substr(from, to - from);
        struct stat st {};
        if (lstat(folderHost.c_str(), &st) != 0) {
            missing = true;
            break;
        }
        if (!S_ISDIR(st.st_mode)) return false;
    }
    if (missing) return true;
    const std::size_t hostSlash = host.rfind('/');
    char parent[PATH_MAX];
    if (hostSlash == std::string::npos ||
        realpath(host.substr(0, hostSlash).c_str(), parent) == nullptr ||
        (std::string(parent) != root && std::string(parent).rfind(root + "/", 0) != 0))
        return false;
    struct stat existing {};
    return !(lstat(host.c_str(), &existing) == 0 && !S_ISREG(existing.st_mode));
}

// Makes the missing folders of `relative` under `root`; `made` takes each
// folder made, so that a failed restore can take them back.
bool MakeFoldersInside(const std::string& root, const std::string& relative,
                       std::vector<std::string>* made) {
    std::string folderHost = root;
    for (std::size_t from = 0, to; (to = relative.find('/', from)) != std::string::npos;
         from = to + 1) {
        folderHost += "/" + relative.substr(from, to - from);
        struct stat st {};
        if (lstat(folderHost.c_str(), &st) != 0) {
            if (mkdir(folderHost.c_str(), 0777) != 0) return false;
            made->push_back(folderHost);
        } else if (!S_ISDIR(st.st_mode)) {
            return false;
        }
    }
    return true;
}

}  // namespace

const std::vector<std::string>& ZipProgressLines() {
    return gLines;
}

bool ZipSpansDisks(std::string_view archive, std::uint16_t options) {
    return (options & kArchiveMultiDisk) && archive.size() >= 2 && archive[1] == ':' &&
           (archive[0] == 'A' || archive[0] == 'B' || archive[0] == 'a' || archive[0] == 'b');
}

std::string ZipVolumeName(std::string_view archive, int n) {
    const std::string name(archive);
    const std::size_t dot = name.rfind('.');
    const std::size_t separator = name.find_last_of("\\/:");
    const bool hasExtension =
        dot != std::string::npos && (separator == std::string::npos || dot > separator);
    char extension[8];
    std::snprintf(extension, sizeof extension, ".Z%02d", n % 100);
    return (hasExtension ? name.substr(0, dot) : name) + extension;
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
    const bool spanned = SpansDisks(archive, options);
    // A spanned archive replaces the file of exactly the name given.
    if (spanned && FileOrFolderExists(UpperStr(archiveName))) DeleteFile(UpperStr(archiveName));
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
    if (rc == 0 && spanned)
        rc = WriteVolumes(archive, bytes);
    else if (rc == 0 && WriteWhole(archive, bytes) != 0)
        rc = kZipWriteError;
    CloseProgressWindow();
    if (rc != 0) ShowErrorBox("Archivace se neprovedla v důsledku chyby."_kam);
    return rc;
}

bool ReadZipDirectory(std::string_view archiveName, std::vector<ZipEntryInfo>* entries,
                      std::uint16_t options) {
    entries->clear();
    int rc = 0;
    SpannedVolumes volumes;
    std::unique_ptr<zip_t, ZipCloser> zip(
        OpenForReading(std::string(archiveName), options, &volumes, &rc));
    if (!zip) return false;
    try {
        const zip_int64_t count = zip_get_num_entries(zip.get(), 0);
        for (zip_int64_t i = 0; i < count; ++i) {
            zip_stat_t st;
            if (zip_stat_index(zip.get(), static_cast<zip_uint64_t>(i), ZIP_FL_ENC_RAW, &st) != 0)
                continue;
            ZipEntryInfo info;
            info.name = st.name;
            info.size = st.size;
            info.compressedSize = st.comp_size;
            // libzip reads the DOS stamp as local time, as DosStampOf writes it.
            info.dosStamp = DosStampOf(st.mtime);
            entries->push_back(info);
        }
    } catch (const std::exception&) {
        entries->clear();
        return false;
    }
    return true;
}

namespace {

// What a failed restore's code means, for its last message.
std::string RestoreFailureText(int rc) {
    switch (rc) {
        case kZipReadError:
            return "archiv nelze přečíst"_kam;
        case kZipDamaged:
            return "archiv je poškozen nebo neúplný"_kam;
        case kZipWriteError:
            return "do cílové složky nelze zapsat"_kam;
        case kZipUnsafeEntry:
            return "archiv obsahuje nepřípustný název souboru"_kam;
        case kZipCancelled:
            return "obnova byla zrušena"_kam;
        default:
            return "archiv nelze obnovit"_kam;
    }
}

// `put` counts the files already put in place when the restore stops.
int ExtractFiles(const std::string& archive, std::string_view targetDir, std::string_view list,
                 std::uint16_t options, std::size_t* put) {
    int rc = 0;
    SpannedVolumes volumes;  // a spanned archive's volumes, held while it is read
    std::unique_ptr<zip_t, ZipCloser> zip(OpenForReading(archive, options, &volumes, &rc));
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
        std::string fullName;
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
        std::string match = UpperStr(EntryFileName(name));
        if (!MatchesAny(include, match) || MatchesAny(exclude, match)) continue;
        chosen.push_back({at, name});
    }

    std::string targetHost = HostPath(targetDir);
    char resolved[PATH_MAX];
    if (rc == 0 && realpath(targetHost.c_str(), resolved) == nullptr) rc = kZipWriteError;
    const std::string root = rc == 0 ? std::string(resolved) : std::string();
    const auto refuseName = [&](const std::string& name) {
        ShowErrorBox("Archiv "_kam.str() + archive +
                     " obsahuje nepřípustný název souboru "_kam.str() + name);
        rc = kZipUnsafeEntry;
    };
    const auto refuseDamaged = [&](const std::string& name) {
        ShowErrorBox("Archiv "_kam.str() + archive + " je poškozen, soubor "_kam.str() + name +
                     " nelze obnovit."_kam.str());
        rc = kZipDamaged;
    };
    // Every target is checked before anything is read into the target:
    // names, lengths, links, a name that is both a file and a folder, names
    // twice, and sizes the archive cannot hold (entries that share packed
    // bytes among them). Then every entry is read into the stage and its CRC
    // checked; only then is the first file replaced: all or nothing.
    struct Target {
        std::string relative;
        std::string programPath;
        std::string host;
        bool held = false;
        zip_uint64_t index = 0;
        std::uint64_t size = 0;
        std::time_t archived = 0;  // the entry's time, 0 when the archive gives none
    };
    std::vector<Target> targets;
    struct stat archiveStat {};
    const std::uint64_t archiveSize = !volumes.volumes.empty() ? volumes.size
                                      : stat(HostPath(archive).c_str(), &archiveStat) == 0
                                          ? static_cast<std::uint64_t>(archiveStat.st_size)
                                          : 0;
    std::set<std::string> fileKeys, folderKeys;
    std::uint64_t packedTotal = 0;
    for (std::size_t c = 0; rc == 0 && c < chosen.size(); ++c) {
        const Entry& e = chosen[c];
        Target t;
        t.index = e.index;
        t.relative = (options & kArchiveFullNames) ? e.fullName : EntryFileName(e.fullName);
        std::string programRelative = t.relative;
        std::replace(programRelative.begin(), programRelative.end(), '/', '\\');
        t.programPath = JoinPath(targetDir, programRelative);
        t.host = HostPath(t.programPath);
        const std::string key = UpperStr(t.relative);
        if (!FitsTheFileSystem(t.relative, t.host) || !TargetInside(root, t.relative, t.host)) {
            refuseName(t.relative);
            break;
        }
        if (!fileKeys.insert(key).second) {
            ShowErrorBox("Archiv "_kam.str() + archive + " obsahuje soubor "_kam.str() +
                         t.relative + " dvakrát."_kam.str());
            rc = kZipUnsafeEntry;
            break;
        }
        for (std::size_t slash = key.find('/'); slash != std::string::npos;
             slash = key.find('/', slash + 1))
            folderKeys.insert(key.substr(0, slash));
        t.held = FileInUse(t.programPath);
        zip_stat_t st;
        zip_stat_init(&st);
        if (zip_stat_index(zip.get(), e.index, 0, &st) != 0 ||
            !PlausibleEntrySize(st, archiveSize) || (packedTotal += st.comp_size) > archiveSize) {
            refuseDamaged(t.relative);
            break;
        }
        t.size = st.size;
        if (st.valid & ZIP_STAT_MTIME) t.archived = st.mtime;
        targets.push_back(std::move(t));
    }
    for (std::size_t c = 0; rc == 0 && c < targets.size(); ++c)
        if (folderKeys.count(UpperStr(targets[c].relative))) refuseName(targets[c].relative);
    std::unique_ptr<RestoreStage> stage;
    if (rc == 0 && !targets.empty()) {
        stage = std::make_unique<RestoreStage>(root);
        if (!stage->Ready()) rc = kZipWriteError;
    }
    for (std::size_t c = 0; rc == 0 && c < targets.size(); ++c) {
        const Target& t = targets[c];
        if (t.held) continue;
        rc = StageEntry(zip.get(), t.index, t.size, stage->File(c));
        if (rc == kZipDamaged) {
            rc = 0;
            refuseDamaged(t.relative);
        } else if (rc != 0) {
            ShowErrorBox("Archiv "_kam.str() + archive + ": soubor "_kam.str() + t.relative +
                         " nelze zapsat do cílové složky."_kam.str());
        }
    }
    SetProgressWindowMax(static_cast<std::int32_t>(targets.size()));
    std::vector<std::string> madeFolders;
    // Copies left beside files by a run that was cut off go first; each
    // folder is read once.
    std::map<std::string, std::vector<std::string>> leftovers;
    for (std::size_t c = 0; rc == 0 && c < targets.size(); ++c) {
        const Target& t = targets[c];
        const std::string& host = t.host;
        // Folders of full names are made under the target, never through a
        // link, and the target is checked again after they are made.
        if (!MakeFoldersInside(root, t.relative, &madeFolders) ||
            !TargetInside(root, t.relative, host)) {
            refuseName(t.relative);
            break;
        }
        const std::size_t hostSlash = host.rfind('/');
        const std::string folder = host.substr(0, hostSlash);
        auto [left, first] = leftovers.try_emplace(folder);
        if (first) {
            if (DIR* d = opendir(folder.c_str())) {
                while (dirent* de = readdir(d))
                    if (std::strstr(de->d_name, ".kavlen-new-") != nullptr)
                        left->second.emplace_back(de->d_name);
                closedir(d);
            }
        }
        const std::string leftPrefix = host.substr(hostSlash + 1) + ".kavlen-new-";
        for (const std::string& name : left->second)
            if (name.compare(0, leftPrefix.size(), leftPrefix) == 0)
                unlink((folder + "/" + name).c_str());
        if (t.held) {
            gLines.push_back(ProgressLine(t.relative, " soubor zabrán jinou stanicí"_kam.str()));
            continue;
        }
        gLines.push_back(ProgressLine(t.relative, SizeColumn(t.size)));
        if (PutInPlace(stage->File(c), host) != 0) {
            rc = kZipWriteError;
            break;
        }
        ++*put;
        // The file gets back the time it had when it was archived.
        if (t.archived != 0) {
            const timespec times[2] = {{0, UTIME_OMIT}, {t.archived, 0}};
            utimensat(AT_FDCWD, host.c_str(), times, 0);
        }
        SetProgressWindowPos(static_cast<std::int32_t>(c + 1));
    }
    // Folders made for a restore that failed go again (those left empty).
    if (rc != 0)
        for (auto f = madeFolders.rbegin(); f != madeFolders.rend(); ++f) rmdir(f->c_str());
    stage.reset();
    return rc;
}

}  // namespace

int ZipExtractFiles(std::string_view archiveName, std::string_view targetDir, std::string_view list,
                    std::uint16_t options) {
    gLines.clear();
    const std::string archive = ZipArchiveName(UpperStr(archiveName));
    OpenProgressWindow("Obnova z archivu: "_kam.str() + archive, 0, 0);
    int rc = 0;
    std::size_t put = 0;
    // Nothing a medium holds may end the program: what the checks did not
    // foresee stops the restore as a failed read.
    try {
        rc = ExtractFiles(archive, targetDir, list, options, &put);
    } catch (const std::exception& e) {
        ShowErrorBox("Obnova z archivu "_kam.str() + archive +
                     " byla přerušena chybou: "_kam.str() + e.what());
        rc = kZipReadError;
    }
    CloseProgressWindow();
    // The code, then which archive, what is wrong and what became of the target.
    if (rc != 0)
        ShowErrorBox("Obnova z archivu se neprovedla v důsledku chyby č. "_kam.str() +
                     std::to_string(rc) + ".\r" + archive + ": " + RestoreFailureText(rc) +
                     (put == 0
                          ? "; cílová složka zůstala beze změny."_kam.str()
                          : "; "_kam.str() + std::to_string(put) +
                                " souborů je již obnoveno, ostatní zůstaly beze změny."_kam.str()));
    return rc;
}

}  // namespace kavlen
