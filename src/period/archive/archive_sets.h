#pragma once
// Archive sets and the archiver's parameters: the parameter record's archive
// block and archive medium, the working copy every archive run reads, and
// the four standard sets of a month (documents, cards, orders, code lists).

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "base/text/short_string.h"
#include "core/program/param_record.h"

namespace kavlen {

#pragma pack(push, 1)
// The archive block of the parameter record (from offset 3182).
struct ArchiveParameters {
    ShortString<79> archiveCommand;  // inert: kept for the file, never run
    ShortString<79> restoreCommand;
    ShortString<79> listCommand;
    ShortString<4> archiveExtension;  // with its dot
    std::uint16_t archiveOptions;     // kArchive* bits of base/storage/zip_layer.h
};
// The archive medium of the parameter record (from offset 5994).
struct ArchiveMedium {
    ShortString<1> drive;      // blank: offer a list; lower case: A: is offered too
    std::uint16_t mediumKind;  // 0 removable, 1 fixed
    ShortString<11> diskLabel;
    ShortString<72> directory;  // may hold $FIRMA and $ROK
};
#pragma pack(pop)
static_assert(sizeof(ArchiveParameters) == 247);
static_assert(sizeof(ArchiveMedium) == 89);
static_assert(offsetof(ArchiveParameters, archiveExtension) == 240);
static_assert(offsetof(ArchiveParameters, archiveOptions) == 245);
static_assert(offsetof(ArchiveMedium, diskLabel) == 4);
static_assert(offsetof(ArchiveMedium, directory) == 16);

// Views of the parameter record's blocks (copies in and out).
ArchiveParameters ArchiveParametersOf(const TParamRecord& record);
ArchiveMedium ArchiveMediumOf(const TParamRecord& record);
void StoreArchiveMedium(const ArchiveMedium& medium, TParamRecord& record);

// Installs the parameters into the working copy that every archive run
// reads; each command line longer than one character that neither begins
// with "\" nor has a drive is prefixed with baseDir (the program directory)
// and cut to 79 characters. Nothing is ever started from them.
void InstallArchiveParameters(const ArchiveParameters& parameters, std::string_view baseDir);
// The working copy.
const ArchiveParameters& ArchiverParameters();

// One archive set.
struct RParArc {
    std::string setName;
    std::string fileMasks;    // comma-separated masks, each with its switches
    std::string archivePath;  // comma-separated archive names, at most nine
    std::string sourceDir;
    std::string diskLabel;
    std::string acceptedNames;
};
using TParArc = std::array<RParArc, 4>;

// The four standard sets of month mm and year yy (two-digit texts), on the
// drive ("A:" or empty) and in the directory (empty or "\...").
void BuildYearArchiveSets(TParArc& sets, std::string_view mm, std::string_view yy,
                          std::string_view drive, std::string_view directory);

// True when no file of the set's period is held open by another station.
bool ArchiveSetFilesFree(int set, std::string_view mm, std::string_view yy);

// The archive drive letter and the CD drive letter of HardWare.INI; the
// drive in lower case when [Global] Archivace offers drive A: besides it.
void ArchiveDriveSetting(char* drive, char* cdDrive);

// Upper case, the first "$FIRMA" by the site code and the first "$ROK" by
// "R" + the working year, cut to maxLength.
std::string ExpandArchiveDirMacros(std::string_view text, std::size_t maxLength);

}  // namespace kavlen
