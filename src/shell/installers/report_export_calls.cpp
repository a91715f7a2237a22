
/*
 * Adds the card export to the card list and puts the document item export in front of the document
 * window's other commands.
 */
#include "reports/exports/card_dbf_export.h"
#include "reports/exports/document_dbf_export.h"
#include "shell/installers/card_list_commands.h"
#include "shell/installers/installers.h"
#include "windows/stock/cards/stock_card_list.h"
#include "windows/stock/documents/document_list_window.h"

namespace kavlen {

void InstallReportExportCalls() {
    AddCardListCommand(713, ExportCardsDbf);
    // Copied into the new handler, which passes on what it does not answer; without this, commands
    // installed earlier would be lost.
    auto previousDocumentCommand = DocumentWindowCalls.otherCommand;
    DocumentWindowCalls.otherCommand = [previousDocumentCommand](int command, int position) {
        if (command == 1751) {
            ExportDocumentItemsDbf();
            return;
        }
        if (previousDocumentCommand) previousDocumentCommand(command, position);
    };
}

}  // namespace kavlen
