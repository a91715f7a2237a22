
#include "shell/installers/installers.h"
#include "stock/cards/card_movements.h"
#include "stock/documents/month_document_file.h"
#include "stock/posting/document_cancellation.h"
#include "windows/period/closing/working_period_choice.h"

namespace kavlen {

void InstallDocumentAgendaCalls() {
    // The period choice (409) and the month and year switches close the
    // month's documents.
    WorkingPeriodChoiceCalls.closeDocumentFileWithBackup = CloseMonthDocumentsWithBackup;
    // An own-production line's linked document goes with it.
    CardMovementCalls.cancelWholeDocument = [](std::int32_t number) {
        CancelWholeDocument(number);
    };
}

}  // namespace kavlen
