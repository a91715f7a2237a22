#pragma once
// The ZIP layer: every archive of the program is a ZIP file that other tools
// read. Archives are built in memory and written beside the old one, then
// renamed over it, so a failed run leaves the previous archive whole.
// Extraction refuses archives whose names would leave the target folder
// (absolute paths, drive letters, backslashes, "..", links and devices), do
// not fit the file system, name one target twice or as both a file and a
// folder, or whose entries share packed bytes, all before the first write.
// Entries are then read and their checksums checked into a hidden stage
// folder of the target (never held in memory) and renamed into place one by
// one, so a file holds its old bytes or the archive's, never a part; a
// refused restore leaves the target as it was, folders included.
//
// All names are program paths (platform/host_path.h). Lists are
// blank-separated masks; an item "-x" + mask excludes.
//
// Disk spanning (option bit kArchiveMultiDisk, the archive on drive A: or
// B:, each a folder of this system): an archive larger than one volume of
// ZipVolumeBytes is written as volumes on that medium, <name>.Z01, <name>.Z02
// and so on, the last one under the archive's own name; joined in order they
// are the ZIP file (any ZIP tool reads them joined). Before volume 2 onward,
// and before every volume of a restore or a listing, "Please insert disk
// volume N" (OK/Cancel) asks for the next medium; Cancel stops the run. A
// restore reads every volume before it writes anything: a volume missing or
// damaged restores nothing. An archive is read as spanned when volume 1 is
// on the medium, or when the medium holds the last volume alone (as it does
// after archiving), whose end record places the central directory beyond
// the volume's own start (or names a disk above 0).

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace kavlen {

// Option bits of the archiver (the parameter record's archive option word).
inline constexpr std::uint16_t kArchiveMultiDisk = 1;
inline constexpr std::uint16_t kArchiveFullNames = 2;
inline constexpr std::uint16_t kArchiveExtendedOutput = 4;
inline constexpr std::uint16_t kArchiveRecurse = 8;
inline constexpr std::uint16_t kArchiveLongNames = 16;

// Error codes of the ZIP layer (0 = done).
inline constexpr int kZipNothingToDo = 1;
inline constexpr int kZipReadError = 2;
inline constexpr int kZipDamaged = 3;
inline constexpr int kZipWriteError = 4;
inline constexpr int kZipUnsafeEntry = 5;
inline constexpr int kZipCancelled = 6;

// The size of one volume of a spanned archive: [Global] SvazekArchivu of
// KAVLEN.INI in kB, else a 3.5" diskette's 1,457,664 bytes.
inline constexpr std::uint64_t kDiskVolumeBytes = 1457664;
extern std::uint64_t ZipVolumeBytes;

// Volume n (1..99) of a spanned archive before its last: the archive's name
// with the extension ".Z" + two digits.
std::string ZipVolumeName(std::string_view archive, int n);

// Whether the options span an archive of this name over diskettes (drive A:
// or B: with the multi-disk bit).
bool ZipSpansDisks(std::string_view archive, std::uint16_t options);

// The name with ".ZIP" added when it has no extension.
std::string ZipArchiveName(std::string_view archiveName);

// Archives the files of the list (masks relative to baseDir unless they carry
// a drive or a root) into the archive, replacing it whole. Shows
// "Archivace se neprovedla v důsledku chyby." on failure.
int ZipAddFiles(std::string_view archiveName, std::string_view baseDir, std::string_view list,
                std::uint16_t options);

// Extracts the entries that match the list (empty = all) into targetDir.
// Files held open by another station are skipped. Shows
// "Obnova z archivu se neprovedla v důsledku chyby č. N." on failure.
int ZipExtractFiles(std::string_view archiveName, std::string_view targetDir, std::string_view list,
                    std::uint16_t options);

struct ZipEntryInfo {
    std::string name;
    std::uint32_t dosStamp = 0;  // date in the high word, time in the low one
    std::uint64_t size = 0;
    std::uint64_t compressedSize = 0;
};
// The archive's directory in its order; false when it cannot be read. With
// the options' disk spanning a spanned archive's volumes are asked for.
bool ReadZipDirectory(std::string_view archiveName, std::vector<ZipEntryInfo>* entries,
                      std::uint16_t options = 0);

// The progress lines of the last add or extraction: " " + name padded or cut
// to 34 + the size in 10, or " soubor zabrán jinou stanicí" for a held file.
const std::vector<std::string>& ZipProgressLines();

// Whether an archive entry's name is safe to extract under a folder: no
// absolute path, drive letter, backslash, "." or ".." part, control character.
bool SafeArchiveEntryName(std::string_view name);

}  // namespace kavlen
