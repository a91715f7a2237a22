
#include "agendas/job_sheets/job_sheet_link.h"
#include "shell/installers/installers.h"
#include "stock/document_windows/job_sheet_step.h"

namespace kavlen {

void InstallJobSheetCalls() {
    DocumentJobSheetCalls.choose = [](std::int32_t firm) {
        return ChooseJobSheetForDocument(nullptr, firm);
    };
}

}  // namespace kavlen
