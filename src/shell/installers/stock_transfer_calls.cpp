
/*
 * Gives the code-list transfer its archive dialog, which belongs to the period archive windows.
 */
#include "shell/installers/installers.h"
#include "transfer/code_list_transfer.h"
#include "windows/period/archive/archive_dialogs.h"

namespace kavlen {

void InstallStockTransferCalls() {
    CodeListTransferCalls.showArchiveDialog = RunCodeListArchiveDialog;
}

}  // namespace kavlen
