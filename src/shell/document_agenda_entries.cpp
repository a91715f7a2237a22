#include "shell/document_agenda_entries.h"

#include "shell/agenda_entries.h"
#include "stock/card_windows/card_movements.h"
#include "stock/posting/document_cancellation.h"
#include "stock/document_windows/document_list_window.h"
#include "stock/documents/month_document_file.h"
#include "stock/posting/stock_consistency_check.h"
#include "period/closing/working_period_choice.h"

namespace kavlen {

void InstallDocumentAgendaEntries() {
    OpenDocumentList = OpenDocumentAgenda;
    RunDocumentPrePosting = PreassignDocumentAccounts;
    DeletePeriodDocuments = RecreateCurrentMonthFile;
    TestWarehouseYearIntegrity = [](const std::string& code) { TestWarehouseYear(code); };
    DeleteStockTestMarkers = DeleteDayFiles;
    CloseDocumentFile = CloseMonthDocumentsWithBackup;
    BackupPeriodIfChanged = CloseMonthDocumentsWithBackup;
    // The period choice (409) and the month and year switches close the
    // month's documents.
    CloseDocumentFileWithBackup = CloseMonthDocumentsWithBackup;
    // An own-production line's linked document goes with it.
    CancelWholeDocumentHook = [](std::int32_t number) { CancelWholeDocument(number); };
}

}  // namespace kavlen
