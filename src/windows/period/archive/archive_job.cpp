/*
 * Carries out one archive, restore or contents job over the archive files that a target names.
 * RunArchiveJob parses the target into a TArchiveJob, lets Prepare check the medium for an archive
 * or a restore, then runs the operation once for each name and returns the result of the last.
 * Failures are shown where they are found, and the job's destructor adds a closing message if
 * success is still false. Files on a removable target that don't belong to the job are put to the
 * user in a window, whose answer deletes them, keeps them or stops the job. gCancelled keeps that
 * last answer after the job object is gone.
 */
#include "windows/period/archive/archive_job.h"

#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>
#include <QFontDatabase>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>
#include <cctype>
#include <climits>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "base/files/file_helpers.h"
#include "base/files/program_values.h"
#include "base/files/shared_access.h"
#include "base/messages/error_text.h"
#include "base/messages/message_box.h"
#include "base/storage/zip_layer.h"
#include "base/text/code_page.h"
#include "base/text/code_page_literal.h"
#include "base/text/text_routines.h"
#include "period/archive/archive_sets.h"
#include "platform/drives.h"
#include "platform/file_handle.h"
#include "platform/file_search.h"
#include "platform/file_system.h"
#include "platform/host_path.h"
#include "ui/screen/screen_text.h"
#include "windows/period/archive/zip_contents_window.h"

namespace kavlen {
namespace {

// Set when the user chose to swap the diskette; cleared by every new job.
bool gCancelled = false;

// The file layer's "path not found".
constexpr int kPathNotFound = 3;

// The bytes free to the user on the file system of the drive's folder.
bool DriveFreeBytes(char letter, std::int64_t* bytes) {
    *bytes = 0;
    const auto folder = DriveFolder(letter);
    struct statvfs vfs;
    // f_bavail counts the blocks an ordinary user may still fill, in units of f_frsize: 1000
    // blocks of 4096 bytes give 4,096,000. On failure *bytes stays zero, and callers have to look
    // at the result to tell that from a full drive.
    if (!folder || statvfs(folder->c_str(), &vfs) != 0) return false;
    *bytes = static_cast<std::int64_t>(vfs.f_bavail) * static_cast<std::int64_t>(vfs.f_frsize);
    return true;
}

// A file listed as foreign: its own name and its search attributes.
struct ForeignFile {
    std::string name;
    int attr = 0;
};

std::string ForeignFileLine(const SearchRec& rec) {
    // Names shorter than twelve characters are padded to the length of an 8.3 name so that the
    // size column lines up; longer ones are kept whole and push the columns right.
    std::string line = "  " + (rec.name.size() >= 12 ? rec.name : PadRight(12, rec.name));
    line +=
        rec.attr == kFaDirectory ? std::string("  <DIR>  ") : PadLeft(9, std::to_string(rec.size));
    const UnpackedFileTime t = UnpackFileTime(static_cast<std::int32_t>(rec.time));
    line += "  " + IntToStrZero(t.day, 2) + "." + IntToStrZero(t.month, 2) + "." +
            IntToStrZero(t.year % 100, 2);
    line += "  " + IntToStrZero(t.hour, 2) + ":" + IntToStrZero(t.minute, 2) + ":" +
            IntToStrZero(t.second, 2);
    return line;
}

// Empty items are kept: "A,,B" gives three items and an empty text gives one empty item. The
// result therefore has at least one element, which the job's constructor relies on when it reads
// items[0]; callers that take masks skip the empty ones.
std::vector<std::string> SplitCommas(std::string_view text) {
    std::vector<std::string> items;
    std::size_t from = 0;
    while (from <= text.size()) {
        std::size_t to = text.find(',', from);
        if (to == std::string_view::npos) to = text.size();
        items.emplace_back(text.substr(from, to - from));
        from = to + 1;
    }
    return items;
}

// The closing backslash stays with the directory, so DirOf and NameOf of a path join up to the
// same path again.
std::string DirOf(const std::string& path) {
    std::size_t slash = path.rfind('\\');
    return slash == std::string::npos ? "" : path.substr(0, slash + 1);
}

std::string NameOf(const std::string& path) {
    std::size_t slash = path.rfind('\\');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// A set's masks upper-cased whole: they run far past the 255 characters of
// a plain text (the code-list set's year files come last).
std::string UpperMasks(std::string_view masks) {
    std::string upper(masks);
    UpperStrInPlace(upper);
    return upper;
}

// Without an /I switch a mask belongs to all archives of the job. With "/I1/I3" it is taken for
// archives 1 and 3 and left out of 2. One digit is enough, as a job holds at most nine names.
bool TakenForArchive(const std::string& switches, int n) {
    if (switches.find("/I") == std::string::npos) return true;
    return switches.find("/I" + std::to_string(n)) != std::string::npos;
}

// Codes up to 200 have the text for their number added after a colon. Callers pass 210 or 1000
// when their own text already says everything.
void ReportError(std::string text, int code) {
    if (code <= 200 && !text.empty()) text += ": " + ErrorNumberText(code);
    ShowErrorBox(text);
}

// Which archive files a job writes and where.
struct TArchiveJob {
    // Letter and colon, or empty when the target begins with a backslash; DriveLetter then answers
    // C.
    std::string drive;
    std::string directory;  // ends with "\"
    // One to nine names without extension, each cut to eight characters. Archive number n is
    // element n - 1.
    std::vector<std::string> names;
    std::string extension;
    // Compared with the medium's upper-cased label, so it has to be stored in upper case, as
    // RunArchiveJob does. Empty means that no particular label is asked for.
    std::string diskLabel;
    std::string acceptedNames;
    std::string operationName;
    // Also true for a target on another drive that is not flagged as a plain directory. It turns
    // on the prompt to insert the medium, the search for other files and the detour over a
    // temporary archive.
    bool onDiskette = false;
    bool noDisketteHandling = false;
    bool tolerateMissing = false;
    // Set anew by each volume and read by the destructor, so a way out that leaves it false ends
    // with the closing message.
    bool success = false;

    // Splits a target such as "F:\A\KVO-I24,\A\KVO-0124" into drive "F:", directory "\A\" and the
    // names KVO-I24 and KVO-0124. Directory and extension come from the first item alone; those
    // written with later items are dropped.
    explicit TArchiveJob(std::string_view target) {
        std::string t = UpperStr(target);
        // A target with neither a drive nor a leading backslash lies under the data directory.
        // This is settled before the drive is cut off, because the data directory may bring a
        // drive of its own.
        if (!(t.size() >= 2 && t[1] == ':') && !(t.size() >= 1 && t[0] == '\\'))
            t = DataDirectory + "\\" + t;
        if (t.size() >= 2 && t[1] == ':') {
            drive = t.substr(0, 2);
            t = t.substr(2);
        }
        std::vector<std::string> items = SplitCommas(t);
        directory = DirOf(items[0]);
        if (directory.empty()) directory = "\\";
        // Names after the ninth are ignored, which keeps the archive number a single digit for the
        // /I switches.
        for (std::size_t i = 0; i < items.size() && i < 9; ++i) {
            std::string name = NameOf(items[i]);
            std::size_t dot = name.find('.');
            if (i == 0 && dot != std::string::npos) extension = name.substr(dot);
            names.push_back(name.substr(
                0, std::min<std::size_t>(dot == std::string::npos ? name.size() : dot, 8)));
        }
        if (extension.empty()) extension = ArchiverParameters().archiveExtension.Str();
        onDiskette = drive == "A:" || drive == "B:";
    }
    // operationName stays empty in a job that was only built to work out a file name, so such a
    // job ends silently. Once it is set, leaving without success shows this message, also when the
    // user refused the prompt.
    ~TArchiveJob() {
        if (!success && !operationName.empty())
            ReportError(operationName + " nedokončena v důsledku zjištěné chyby."_kam.str(), 1000);
    }
    // n counts from 1 and is not checked, so the caller must keep it within names.
    std::string ArchiveFile(int n) const {
        return drive + directory + names[static_cast<std::size_t>(n - 1)] + extension;
    }

    char DriveLetter() const { return drive.empty() ? 'C' : drive[0]; }

    // The drive is there; on archiving, the medium carries the set's label.
    bool DriveReady(bool archive) {
        std::string label;
        if (!GetVolumeLabel(DriveLetter(), &label)) {
            ReportError("Jednotka "_kam.str() + drive + " nepřipravena!"_kam.str(), 1000);
            return false;
        }
        // The labels are compared only when both are known and the archive is not spanned over
        // several disks. A medium without a label is accepted.
        if (archive && !diskLabel.empty() && !label.empty() && UpperStr(label) != diskLabel &&
            !(ArchiverParameters().archiveOptions & kArchiveMultiDisk)) {
            ReportError("Použijte disketu označenou "_kam.str() + diskLabel, 1000);
            return false;
        }
        return true;
    }

    // The operation's name is set before the first check, so that a refusal or a drive that is not
    // ready already gets the closing message. With noDisketteHandling nothing else happens here:
    // no prompt, no drive check and no search.
    bool Prepare(bool archive) {
        operationName = archive ? "Archivace" : "Dearchivace";
        if (noDisketteHandling) return true;
        if (onDiskette) {
            std::string name = diskLabel.empty() ? names[0] : diskLabel;
            if (!ConfirmOkCancel("Vložte do "_kam.str() + drive + " disketu " + name)) return false;
        }
        if (!DriveReady(archive)) return false;
        // Other files are looked for on diskettes and removable media only,
        // never in a plain directory such as the data directory.
        return !archive || !onDiskette || CheckTargetContents();
    }

    // Whether a listed name is one of the job's own archives or an archive
    // that may share the medium.
    bool OwnOrAccepted(const std::string& name) const {
        const std::string ext = ArchiverParameters().archiveExtension.Str();
        const bool spanned = ArchiverParameters().archiveOptions & kArchiveMultiDisk;
        for (const std::string& n : names) {
            if (name == n + ext) return true;
            // The volumes of a spanned archive: <name>.Z01 and on.
            if (spanned && name.size() == n.size() + 4 && name.rfind(n + ".Z", 0) == 0 &&
                std::isdigit(static_cast<unsigned char>(name[n.size() + 2])) &&
                std::isdigit(static_cast<unsigned char>(name[n.size() + 3])))
                return true;
        }
        const std::string upper = UpperStr(name);
        // The accepted names come without an extension, so the archiver's own is added before
        // matching: "KVD*" is tried as "KVD*.ZIP". An empty item, which an empty list also yields,
        // must be skipped or it would become a mask of the bare extension.
        for (const std::string& a : SplitCommas(acceptedNames))
            if (!a.empty() && MatchWildcard83(a + ext, upper)) return true;
        return false;
    }

    // Files on the target besides the job's own and the accepted archives:
    // the user deletes them, keeps them or swaps the diskette.
    bool CheckTargetContents() {
        // Quick way out: if the free bytes and the job's existing archives add up to the whole
        // drive, nothing else is on it and the search is skipped. With 1000 bytes in total, 700
        // free and 300 in own archives, nobody is asked. Where the sums differ or a size can't be
        // read, the directory is searched.
        std::int64_t total = 0;
        std::int64_t free = 0;
        std::int64_t own = 0;
        for (int i = 1; i <= static_cast<int>(names.size()); ++i) {
            FileInfo info{};
            if (GetFileInfo(ArchiveFile(i), &info) == 0) own += info.size;
        }
        if (GetDriveSize(DriveLetter(), &total) && DriveFreeBytes(DriveLetter(), &free) &&
            total == free + own)
            return true;
        // The two lists are filled together, but the window sorts its own copy of the lines.
        // Deleting therefore goes by the names in found and never by a position in the window.
        std::vector<ForeignFile> found;
        std::vector<std::string> lines;
        SearchRec rec;
        for (int rc = FindFirst(drive + directory + "*.*", kFaAnyFile, rec); rc == 0;
             rc = FindNext(rec)) {
            if ((rec.attr & kFaVolumeID) || rec.name == ".." || rec.name == "." ||
                OwnOrAccepted(rec.name))
                continue;
            found.push_back({rec.name, rec.attr});
            lines.push_back(ForeignFileLine(rec));
        }
        FindClose(rec);
        if (lines.empty()) return true;
        switch (AskForeignFiles(DriveLetter(), lines)) {
            case kForeignDelete:
                DeleteForeignFiles(found);
                return true;
            case kForeignKeep:
                return true;
            default:
                // The flag tells the caller that this was the user's choice and not an error; the
                // false result alone can't show the difference.
                gCancelled = true;
                return false;
        }
    }

    // Deletes the listed plain files of the target directory, and only when
    // that directory lies inside the drive's own folder: nothing through a
    // link, nothing read-only, no folder, nothing beyond the directory.
    void DeleteForeignFiles(const std::vector<ForeignFile>& files) const {
        // Both paths are resolved through realpath first, so that the comparison below is between
        // real locations and a linked directory can't pass for one inside the drive. If either
        // can't be resolved, nothing is deleted.
        const auto root = DriveFolder(DriveLetter());
        char resolvedRoot[PATH_MAX];
        char resolvedDir[PATH_MAX];
        if (!root || realpath(root->c_str(), resolvedRoot) == nullptr ||
            realpath(HostPath(drive + directory).c_str(), resolvedDir) == nullptr)
            return;
        const std::string base(resolvedRoot);
        const std::string dir(resolvedDir);
        // The slash belongs to the comparison: with the root "/m/usb", the directory "/m/usb/a"
        // passes, while "/m/usb2" would pass too if the bare prefix were compared.
        if (dir != base && dir.rfind(base + "/", 0) != 0) return;
        for (const ForeignFile& f : files) {
            if (f.attr & (kFaDirectory | kFaReadOnly | kFaVolumeID)) continue;
            if (f.name.find('/') != std::string::npos) continue;
            const std::string host = dir + "/" + f.name;
            struct stat st {};
            // lstat looks at the entry itself, so a symbolic link is not a regular file here and
            // stays.
            if (lstat(host.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) continue;
            unlink(host.c_str());
        }
    }

    // The files a mask names under the source directory (or its own directory).
    static std::vector<std::string> Matches(const std::string& mask, std::string_view sourceDir) {
        // A mask with a drive or a leading backslash is used as it stands; others are put under
        // the source directory, so "KVC01.DAT" in "F:\FIRMA" becomes "F:\FIRMA\KVC01.DAT". The
        // matches come back with that directory in front, because FileInUse needs the whole path.
        std::string full =
            (mask.size() >= 2 && mask[1] == ':') || (!mask.empty() && mask[0] == '\\')
                ? mask
                : std::string(sourceDir) + (sourceDir.empty() ? "" : "\\") + mask;
        std::vector<std::string> out;
        SearchRec rec;
        for (int rc = FindFirst(full, kFaArchive | kFaReadOnly, rec); rc == 0; rc = FindNext(rec))
            out.push_back(DirOf(full) + rec.name);
        FindClose(rec);
        return out;
    }

    // Builds one archive in two stages. All masks are first checked for missing and shared files,
    // and only then is the ZIP layer called, so such a failure leaves no archive half filled. Each
    // early return leaves success false.
    void ArchiveVolume(std::string_view sourceDir, std::string_view masks, int n) {
        success = false;
        // The archive's directory with every missing folder above it.
        for (std::size_t at = directory.find('\\', 1); at != std::string::npos;
             at = directory.find('\\', at + 1))
            if (!FolderExists(drive + directory.substr(0, at)))
                CreateFolder(drive + directory.substr(0, at));
        std::string list;
        for (const std::string& item : SplitCommas(UpperMasks(masks))) {
            if (item.empty()) continue;
            // "KVC*.DAT/F/I2" splits into the mask "KVC*.DAT" and the switches "/F/I2". Without a
            // slash the whole item is the mask.
            std::size_t slash = item.find('/');
            std::string mask = item.substr(0, slash);
            std::string switches = slash == std::string::npos ? "" : item.substr(slash);
            std::vector<std::string> files = Matches(mask, sourceDir);
            const bool excluded = switches.find("/X") != std::string::npos;
            // A mask without a match is an error unless the job tolerates it, the mask carries /F,
            // or it only excludes files.
            if (files.empty() && !tolerateMissing && switches.find("/F") == std::string::npos &&
                !excluded) {
                ReportError(DirOf(mask).empty() ? std::string(sourceDir) + "\\" + mask : mask, 2);
                return;
            }
            for (const std::string& f : files) {
                // The check comes before the /I test, so a file in use stops this volume even if
                // its mask belongs to another one.
                if (FileInUse(f)) {
                    ReportError(f + " : " + "sdílen s jinou stanicí"_kam.str(), 210);
                    return;
                }
            }
            // The mask itself goes on the list, not the files found, and excluded masks are marked
            // with -x. Masks without a match are dropped.
            if (files.empty() || !TakenForArchive(switches, n)) continue;
            list += (excluded ? "-x" : "") + mask + " ";
        }
        if (list.find_first_not_of(' ') != std::string::npos) {
            const std::uint16_t options = ArchiverParameters().archiveOptions;
            // A single archive for a removable medium must fit on it, and its size is known only
            // once it is packed. A spanned archive is written straight to the target instead.
            if (onDiskette && !(options & kArchiveMultiDisk)) {
                // Made beside the sources first, so that its size can be checked.
                const std::string temp =
                    std::string(sourceDir) + "\\TEMP" + ArchiverParameters().archiveExtension.Str();
                DeleteFile(temp);
                if (ZipAddFiles(temp, sourceDir, list, options) != 0) return;
                FileInfo info{};
                std::int64_t size = GetFileInfo(temp, &info) == 0 ? info.size : 0;
                if (size > FreeSpaceForArchive()) {
                    DeleteFile(temp);
                    ReportError("Na disketě nedostatek místa!"_kam.str(), 1000);
                    return;
                }
                const int rc = CopyArchive(temp, ArchiveFile(n));
                // The temporary archive goes before the copy's result is looked at, so it does not
                // stay in the source directory when the copy fails.
                DeleteFile(temp);
                if (rc != 0) {
                    ReportError(ArchiveFile(n), rc);
                    return;
                }
            } else if (ZipAddFiles(ArchiveFile(n), sourceDir, list, options) != 0) {
                return;
            }
        }
        // Also reached with an empty list: a volume that no mask applies to writes no file and
        // still counts as done.
        success = true;
    }

    static int CopyArchive(const std::string& from, const std::string& to) {
        std::string bytes;
        FileInfo info{};
        if (int rc = GetFileInfo(from, &info); rc != 0) return rc;
        if (int rc = ReadWholeFile(from, &bytes); rc != 0) return rc;
        return ReplaceFileContents(to, bytes);
    }

    static int ReadWholeFile(const std::string& path, std::string* bytes);

    // The job's archives already on the target count as free space. For a job with one archive,
    // 200 bytes free and an old archive of 300 let a new one of 500 pass. If the free space can't
    // be read, the largest number is returned and the size check stops nothing.
    std::int64_t FreeSpaceForArchive() const {
        std::int64_t free = 0;
        if (!DriveFreeBytes(DriveLetter(), &free)) return INT64_MAX;
        for (int i = 1; i <= static_cast<int>(names.size()); ++i) {
            FileInfo info{};
            if (GetFileInfo(ArchiveFile(i), &info) == 0) free += info.size;
        }
        return free;
    }

    // The target folder is not created: a missing one is an error. The parameter names hides the
    // job's member here and holds masks separated by spaces; an empty text is passed for an
    // archive with full names.
    bool RestoreGroup(const std::string& dir, const std::string& names, int n) {
        if (!dir.empty() && !FolderExists(dir)) {
            ReportError("Adresář "_kam.str() + dir + " nenalezen", 1000);
            return false;
        }
        return ZipExtractFiles(ArchiveFile(n), dir, names, ArchiverParameters().archiveOptions) ==
               0;
    }

    // Restores one archive by gathering neighbouring masks with the same directory into one call
    // of RestoreGroup. From "A.DAT,B.DAT,SUB\C.DAT" under "F:\FIRMA" come two calls: "A.DAT B.DAT
    // " into "F:\FIRMA", then "C.DAT " into "F:\FIRMA\SUB".
    void RestoreVolume(std::string_view sourceDir, std::string_view masks, int n) {
        success = false;
        if (!FileOrFolderExists(ArchiveFile(n))) {
            ReportError("Nenalezen archiv "_kam.str() + names[static_cast<std::size_t>(n - 1)],
                        1000);
            // The missing archive is reported in either case; tolerating it only spares the job
            // its failure.
            success = tolerateMissing;
            return;
        }
        std::string m = UpperMasks(masks);
        // /F matters only when archiving, so each one is cut out: "KVC05.DAT/F/I2" becomes
        // "KVC05.DAT/I2".
        for (std::size_t at; (at = m.find("/F")) != std::string::npos;) m.erase(at, 2);
        const std::string source(sourceDir);
        // With full names the masks play no part: one call with an empty list works from the
        // source directory.
        if (ArchiverParameters().archiveOptions & kArchiveFullNames) {
            success = RestoreGroup(source, "", n);
            return;
        }
        if (m.empty()) m = "*.*";
        std::string groupDir;
        std::string group;
        bool taken = false;
        bool ok = true;
        for (const std::string& item : SplitCommas(m)) {
            if (item.empty()) continue;
            std::size_t slash = item.find('/');
            std::string mask = item.substr(0, slash);
            std::string switches = slash == std::string::npos ? "" : item.substr(slash);
            // A mask with /N is archived but never restored.
            if (switches.find("/N") != std::string::npos) continue;
            std::string dir = DirOf(mask);
            if (!dir.empty() && dir.back() == '\\') dir.pop_back();
            if (dir.empty() || !((dir.size() >= 2 && dir[1] == ':') || dir[0] == '\\'))
                dir = source + (dir.empty() ? "" : "\\" + dir);
            // The group is extracted before its directory changes, as one call can serve only one
            // folder. A failure ends the volume with success still false.
            if (!group.empty() && dir != groupDir) {
                ok = RestoreGroup(groupDir, group, n);
                if (!ok) return;
                group.clear();
            }
            // groupDir may change only while the group is empty. A mask that is then skipped for
            // its /I switch does no harm, since the next one sets the directory again.
            if (group.empty()) groupDir = dir;
            if (!TakenForArchive(switches, n)) continue;
            group += NameOf(mask) + " ";
            taken = true;
        }
        // The loop extracts a group only when the directory changes, so the last one is still
        // waiting here.
        if (!group.empty()) ok = RestoreGroup(groupDir, group, n);
        success = !taken || ok;
    }
};

int TArchiveJob::ReadWholeFile(const std::string& path, std::string* bytes) {
    FileHandle file;
    if (int rc = file.Open(path, 0); rc != 0) return rc;
    std::int64_t size = 0;
    if (int rc = file.Size(&size); rc != 0) return rc;
    bytes->resize(static_cast<std::size_t>(size));
    std::size_t done = 0;
    if (int rc = file.Read(0, bytes->data(), bytes->size(), &done); rc != 0) return rc;
    // A read that ends early without an error also fails, so CopyArchive returns before it would
    // replace the target with a shortened archive.
    return done == bytes->size() ? 0 : 100;
}

}  // namespace

std::string ArchiveFileOfTarget(std::string_view target, int n) {
    return TArchiveJob(target).ArchiveFile(n);
}

bool ArchiveJobCancelled() {
    return gCancelled;
}

bool RunArchiveJob(std::uint16_t flags, std::string_view masks, std::string_view target,
                   std::string_view sourceDir, std::string_view diskLabel,
                   std::string_view acceptedNames) {
    const int operation = flags & 0x0F;
    gCancelled = false;
    TArchiveJob job(target);
    job.diskLabel = UpperStr(diskLabel);
    if (!acceptedNames.empty()) job.acceptedNames = UpperStr(acceptedNames);
    job.noDisketteHandling = (flags & kJobNoDiskette) != 0;
    job.tolerateMissing = (flags & kJobTolerateMissing) != 0;
    const std::string upperTarget = UpperStr(target);
    // Targets that begin with A or B keep the constructor's decision. For the rest the flag
    // decides: "F:\ARCH" without kJobPlainDirectory is treated as a removable medium.
    if (upperTarget.empty() || (upperTarget[0] != 'A' && upperTarget[0] != 'B'))
        job.onDiskette = !(flags & kJobPlainDirectory);
    if (operation == kJobArchive && !job.Prepare(true)) return false;
    // The masks are looked for in the source directory: one that is not
    // there ends the run, even where missing files are tolerated.
    if (operation == kJobArchive && !sourceDir.empty() && !FolderExists(std::string(sourceDir))) {
        ReportError(std::string(sourceDir), kPathNotFound);
        return false;
    }
    if (operation == kJobRestore && !job.Prepare(false)) return false;
    // A contents job skips Prepare, so its name is set here to give the closing message its text.
    if (operation == kJobContents) job.operationName = "Obsah archivu";
    // A failed volume does not stop the loop. Each pass sets success again, so the last archive
    // decides both the result and the closing message.
    for (int n = 1; n <= static_cast<int>(job.names.size()); ++n) {
        if (operation == kJobArchive) job.ArchiveVolume(sourceDir, masks, n);
        if (operation == kJobRestore) job.RestoreVolume(sourceDir, masks, n);
        if (operation == kJobContents) {
            // Only the file's presence counts as success; an archive that can't be read is still
            // true here.
            job.success = FileOrFolderExists(job.ArchiveFile(n));
            if (job.success) ShowZipContents(job.ArchiveFile(n));
            if (!job.success)
                ReportError(
                    "Nenalezen archiv "_kam.str() + job.names[static_cast<std::size_t>(n - 1)],
                    1000);
        }
    }
    return job.success;
}

bool RunBatchArchiveJob(std::uint16_t flags, std::string_view masks, std::string_view target,
                        std::string_view sourceDir) {
    // The empty label switches off the label check. With no accepted names, a search of a
    // removable target recognises the job's own archives alone.
    return RunArchiveJob(flags, masks, target, sourceDir, {}, {});
}

// ---------------------------------------------------------------- the diskette's other files

TArcScr::TArcScr(char drive, std::vector<std::string> lines) {
    setWindowTitle(
        ScreenToQString("Disketa "_win.str() + std::string(1, drive) + ": již obsahuje"_win.str()));
    const QFont fixed = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    auto* layout = new QVBoxLayout(this);
    Nadpis =
        new QLabel(ScreenToQString("   název        velikost  datum a čas vytvoření"_win), this);
    Nadpis->setFont(fixed);
    layout->addWidget(Nadpis);
    Adresar = new QListWidget(this);
    Adresar->setFont(fixed);
    // Each line begins with two blanks and the file's name, so sorting the lines sorts them by
    // name.
    std::sort(lines.begin(), lines.end());
    for (const std::string& line : lines) Adresar->addItem(ScreenToQString(FileToScreen(line)));
    if (Adresar->count() > 0) Adresar->setCurrentRow(0);
    layout->addWidget(Adresar);
    auto* row = new QHBoxLayout;
    auto* zrusit = new QPushButton(ScreenToQString("&Zrušit"_win), this);
    auto* ponechat = new QPushButton(ScreenToQString("&Ponechat"_win), this);
    auto* vymenit = new QPushButton(ScreenToQString("&Vyměnit"_win), this);
    // Enter keeps the files, so deleting takes a deliberate choice.
    ponechat->setDefault(true);
    connect(zrusit, &QPushButton::clicked, this, [this] { done(kForeignDelete); });
    connect(ponechat, &QPushButton::clicked, this, [this] { done(kForeignKeep); });
    connect(vymenit, &QPushButton::clicked, this, [this] { done(kForeignSwap); });
    for (QPushButton* b : {zrusit, ponechat, vymenit}) row->addWidget(b);
    layout->addLayout(row);
    resize(480, 300);
}

int AskForeignFiles(char drive, std::vector<std::string> lines) {
    TArcScr window(drive, std::move(lines));
    // Esc makes exec return 0, which is none of the three answers.
    const int answer = window.exec();
    // Esc and closing the window swap the diskette.
    return answer == kForeignDelete || answer == kForeignKeep ? answer : kForeignSwap;
}

}  // namespace kavlen
