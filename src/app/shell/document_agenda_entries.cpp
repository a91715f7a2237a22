#include "app/shell/document_agenda_entries.h"

#include "app/shell/agenda_entries.h"
#include "stock/document_list_window.h"
#include "stock/month_document_file.h"
#include "stock/stock_consistency_check.h"
#include "stock/working_period_choice.h"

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
    // month's documents; the choice makes sure the station's card file of the
    // new period exists.
    CloseDocumentFileWithBackup = CloseMonthDocumentsWithBackup;
    InstallCardFileServices();
}

}  // namespace kavlen
