/*
 * Points three program entries at the stock document and formula routines.
 */
#include "shell/document_entries.h"

#include "shell/agenda_entries.h"
#include "stock/documents/document_registry.h"
#include "core/formula_settings.h"

namespace kavlen {

void InstallDocumentEntries() {
    DeleteDocumentIndex = DeleteDocumentIndexFiles;
    // InstallDocumentAgendaEntries assigns this entry too, so the installer that runs last
    // decides.
    CloseDocumentFile = CloseMonthDocumentFile;
    ReadFormulaSection = ReadFormulaSettings;
}

}  // namespace kavlen
