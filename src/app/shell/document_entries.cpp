/*
 * Points three agenda hooks at stock routines; InstallDocumentAgendaEntries also sets
 * CloseDocumentFile, so the later call decides.
 */
#include "app/shell/document_entries.h"

#include "app/shell/agenda_entries.h"
#include "stock/document_registry.h"
#include "stock/formula_settings.h"

namespace kavlen {

void InstallDocumentEntries() {
    DeleteDocumentIndex = DeleteDocumentIndexFiles;
    CloseDocumentFile = CloseMonthDocumentFile;
    ReadFormulaSection = ReadFormulaSettings;
}

}  // namespace kavlen
