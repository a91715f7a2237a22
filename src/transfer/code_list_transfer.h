#pragma once
// Main-menu command 177: the internal code lists (movement types and the
// other KVC*.DAT lists, VAZBY03, VAZBY05, NAZVY03) and six blocks of the
// parameter record (PRENOS.DAT, 808 bytes) go to another installation
// through the archive set "Přenos interních číselníků" (archive CIS-KV).
//
// The set is archived from, and restored into, a private folder made for the
// run. A restore changes nothing until the folder holds only names of the set
// and a PRENOS.DAT of exactly 808 bytes and the user agreed to overwrite the
// code lists; then the files are copied into place, the blocks read into the
// parameter record and the program ends so that it starts on the new lists.

#include <cstdint>
#include <functional>
#include <string>

namespace kavlen {

struct CodeListArchiveSet {
    std::string setName;
    std::string fileMasks;    // comma-separated, relative to the source folder
    std::string archiveName;  // "CIS-KV"
    std::string sourceDir;    // the private folder (program spelling)
};

// The archive dialog over the one set, starting in the archive direction;
// answers the operation done (0 archive, 1 restore, 2 contents) or -1 when
// cancelled (the period subsystem's dialog, which the menu command passes).
using CodeListArchiveDialog = std::function<int(const CodeListArchiveSet& set)>;

inline constexpr std::size_t kCodeListBlockBytes = 808;

// The six parameter-record blocks of PRENOS.DAT, in file order.
std::string CodeListParameterBlocks();
void SetCodeListParameterBlocks(const std::string& bytes);

void TransferInternalCodeLists(const CodeListArchiveDialog& archiveDialog);

}  // namespace kavlen
