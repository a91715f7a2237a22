/*
 * Connects the invoice parameters dialog to the menu slot that opens it.
 */
#include "app/shell/tools_entries.h"

#include "app/shell/agenda_entries.h"
#include "tools/invoice_parameters_dialog.h"
#include "ui/main_window_hooks.h"

namespace kavlen {

void InstallToolsEntries() {
    // MainWindowWidget is read when the command runs, so the window may be created after
    // installation.
    EditInvoiceParameters = [] { EditInvoiceParametersCommand(MainWindowWidget); };
}

}  // namespace kavlen
