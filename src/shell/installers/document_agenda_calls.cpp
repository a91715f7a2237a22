
#include "shell/installers/installers.h"
#include "stock/documents/month_document_file.h"
#include "windows/period/closing/working_period_choice.h"

namespace kavlen {

void InstallDocumentAgendaCalls() {
    // The period choice (409) and the month and year switches close the
    // month's documents.
    WorkingPeriodChoiceCalls.closeDocumentFileWithBackup = CloseMonthDocumentsWithBackup;
}

}  // namespace kavlen
