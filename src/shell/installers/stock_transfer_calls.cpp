
#include "core/param_files.h"
#include "period/archive/archive_sets.h"
#include "shell/installers/installers.h"
#include "transfer/code_list_transfer.h"
#include "windows/period/archive/archive_dialogs.h"

namespace kavlen {

void InstallStockTransferCalls() {
    CodeListTransferCalls.showArchiveDialog = [](const CodeListArchiveSet& s) {
        RParArc set;
        set.setName = s.setName;
        set.fileMasks = s.fileMasks;
        set.archivePath = s.archiveName;
        set.sourceDir = s.sourceDir;
        ArchiveMedium medium = ArchiveMediumOf(ParamRecord());
        char drive = ' ', cd = ' ';
        ArchiveDriveSetting(&drive, &cd);
        medium.drive = std::string(1, drive == '\0' ? ' ' : drive);
        medium.directory = ExpandArchiveDirMacros(medium.directory.Str(), 72);
        TDialogArc dialog(0, &set, 0, medium, cd);
        return dialog.exec() == QDialog::Accepted ? dialog.Direction() : -1;
    };
}

}  // namespace kavlen
