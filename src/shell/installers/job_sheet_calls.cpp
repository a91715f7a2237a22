
/*
 * Lets a stock document choose a job sheet for its firm, through the document's call table.
 */
#include "shell/installers/installers.h"
#include "windows/agendas/job_sheets/job_sheet_link.h"
#include "windows/stock/documents/job_sheet_step.h"

namespace kavlen {

void InstallJobSheetCalls() {
    DocumentJobSheetCalls.choose = [](std::int32_t firm) {
        return ChooseJobSheetForDocument(nullptr, firm);
    };
}

}  // namespace kavlen
