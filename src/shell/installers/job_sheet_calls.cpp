#include "shell/installers/job_sheet_calls.h"

#include "agendas/job_sheets/job_sheet_link.h"
#include "stock/document_windows/job_sheet_step.h"

namespace kavlen {

void InstallJobSheetEntries() {
    DocumentJobSheetCalls.choose = [](std::int32_t firm) {
        return ChooseJobSheetForDocument(nullptr, firm);
    };
}

}  // namespace kavlen
