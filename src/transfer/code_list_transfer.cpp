#include "transfer/code_list_transfer.h"

#include <stdlib.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <vector>

#include "base/files/file_helpers.h"
#include "base/files/program_values.h"
#include "base/messages/message_box.h"
#include "base/text/code_page.h"
#include "base/text/code_page_literal.h"
#include "base/text/text_routines.h"
#include "core/param_files.h"
#include "core/program/data_file_names.h"
#include "platform/file_system.h"
#include "platform/host_path.h"

namespace kavlen {

namespace {

struct Block {
    std::size_t offset, bytes;
};
constexpr Block kBlocks[] = {{718, 46},  {1616, 120}, {1736, 8},
                             {1956, 40}, {4970, 198}, {5170, 396}};

// The set's files: code lists of the data directory and of the code-list directory.
bool IsCodeListOfDataDirectory(const std::string& upper) {
    return upper.size() > 7 && upper.rfind("KVC", 0) == 0 &&
           upper.substr(upper.size() - 4) == ".DAT" &&
           upper.find_first_of("/\\") == std::string::npos;
}
bool IsCodeListOfCodeListDirectory(const std::string& upper) {
    return upper == "VAZBY03.RDA" || upper == "VAZBY05.RDA" || upper == "NAZVY03.RDA";
}

// A folder only this run uses, under the data directory; empty when none could be made.
std::string MakePrivateFolder() {
    std::string host = HostPath(DataDirectory) + "/CISKVXXXXXX";
    if (!mkdtemp(host.data())) return {};
    return DataDirectory + "\\" + std::filesystem::path(host).filename().string();
}

void RemoveFolder(const std::string& programPath) {
    std::error_code ignored;
    std::filesystem::remove_all(HostPath(programPath), ignored);
}

// The set's files into the private folder, for the archive direction; the
// archive's file masks, naming only the code-list files that exist (the
// archiver refuses a name it cannot find).
std::string CopySetInto(const std::string& folder) {
    std::string masks = "PRENOS.DAT,KVC*.DAT,";
    std::error_code ignored;
    for (const auto& entry :
         std::filesystem::directory_iterator(HostPath(DataDirectory), ignored)) {
        const std::string name = entry.path().filename().string();
        if (entry.is_regular_file() && IsCodeListOfDataDirectory(UpperStr(name)))
            CopyFile(DataDirectory + "\\" + name, folder + "\\" + name, false);
    }
    for (const char* name : {"VAZBY03.RDA", "VAZBY05.RDA", "NAZVY03.RDA"})
        if (FileFound(VjDataDirectory + name)) {
            CopyFile(VjDataDirectory + name, folder + "\\" + name, false);
            masks += std::string(name) + ",";
        }
    return masks;
}

// What a restore put in the private folder, when it is the set and nothing
// else: plain files of the set's names with a PRENOS.DAT of 808 bytes.
bool RestoredSetIsSound(const std::string& folder, std::vector<std::string>& names) {
    std::error_code error;
    bool transferFile = false;
    for (const auto& entry : std::filesystem::directory_iterator(HostPath(folder), error)) {
        const std::string name = entry.path().filename().string();
        const std::string upper = UpperStr(name);
        if (entry.is_symlink() || !entry.is_regular_file()) return false;
        if (upper == "PRENOS.DAT") {
            if (entry.file_size() != kCodeListBlockBytes) return false;
            transferFile = true;
            continue;
        }
        if (!IsCodeListOfDataDirectory(upper) && !IsCodeListOfCodeListDirectory(upper))
            return false;
        names.push_back(name);
    }
    return !error && transferFile;
}

std::string FileBytes(const std::string& programPath) {
    std::ifstream in(HostPath(programPath), std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// True when the folder still holds exactly what this run put there: the
// archiver reported its own failure and nothing came in.
bool NothingRestored(const std::string& folder, const std::vector<std::string>& names,
                     const std::string& blocks) {
    if (FileBytes(folder + "\\PRENOS.DAT") != blocks) return false;
    for (const std::string& name : names) {
        const std::string upper = UpperStr(name);
        const std::string own =
            (IsCodeListOfCodeListDirectory(upper) ? VjDataDirectory : DataDirectory + "\\") + upper;
        if (!FileFound(own) || FileBytes(folder + "\\" + name) != FileBytes(own)) return false;
    }
    return true;
}

}  // namespace

std::string CodeListParameterBlocks() {
    const auto* record = reinterpret_cast<const char*>(&ParamRecord());
    std::string bytes;
    for (const Block& b : kBlocks) bytes.append(record + b.offset, b.bytes);
    return bytes;
}

void SetCodeListParameterBlocks(const std::string& bytes) {
    if (bytes.size() != kCodeListBlockBytes) return;
    auto* record = reinterpret_cast<char*>(&ParamRecord());
    std::size_t at = 0;
    for (const Block& b : kBlocks) {
        std::memcpy(record + b.offset, bytes.data() + at, b.bytes);
        at += b.bytes;
    }
}

void TransferInternalCodeLists(const CodeListArchiveDialog& archiveDialog) {
    ReleaseParamFile();
    const std::string folder = MakePrivateFolder();
    if (folder.empty() ||
        ReplaceFileContents(folder + "\\PRENOS.DAT", CodeListParameterBlocks()) != 0) {
        if (!folder.empty()) RemoveFolder(folder);
        LockParamFile();
        FatalError("Nelze zapsat soubor PRENOS.DAT"_kam);
    }
    CodeListArchiveSet set;
    set.setName = "Přenos interních číselníků"_kam.str();
    set.fileMasks = CopySetInto(folder);
    set.archiveName = "CIS-KV";
    set.sourceDir = folder;
    const std::uint16_t medium = 0x2001;
    std::memcpy(reinterpret_cast<char*>(&ParamRecord()) + 5994, &medium, sizeof medium);
    // The dialog works on copies: whatever it does, the folder's contents are
    // taken over only after a sound restore.
    const int operation = archiveDialog ? archiveDialog(set) : -1;
    bool restored = false;
    std::string blocks;
    if (operation == 1) {
        // The restore extracted over the copies: a file the archive lacks is
        // this installation's own and goes back unchanged.
        std::vector<std::string> names;
        if (!RestoredSetIsSound(folder, names)) {
            ShowErrorBox("Archiv číselníků není v pořádku, číselníky se nezměnily."_kam);
        } else if (NothingRestored(folder, names, CodeListParameterBlocks())) {
            // The archiver has told the user why.
        } else if (MessageBoxCz(
                       FileToScreen("Přepsat interní číselníky obsahem archivu?"_kam.str()),
                       kConfirmationBox, kButtonsYesNo, 0) == kResultYes) {
            for (const std::string& name : names) {
                const std::string upper = UpperStr(name);
                const std::string target =
                    (IsCodeListOfCodeListDirectory(upper) ? VjDataDirectory
                                                          : DataDirectory + "\\") +
                    upper;
                CopyFile(folder + "\\" + name, target, false);
            }
            blocks = FileBytes(folder + "\\PRENOS.DAT");
            restored = blocks.size() == kCodeListBlockBytes;
        }
    }
    RemoveFolder(folder);
    if (!LockParamFile()) return;
    if (restored) SetCodeListParameterBlocks(blocks);
    WriteParamFile();
    if (!restored) return;
    MessageBoxCz("Ciselniky uspesne preneseny, bude proveden Restart programu."_win.str(),
                 kWarningBox, kButtonOk, 0);
    EndProgram(0);
}

}  // namespace kavlen
