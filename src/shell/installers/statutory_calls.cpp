#include "shell/installers/installers.h"
#include "stock/lines/document_line_list.h"
#include "windows/accounting/statutory/excise_items_window.h"

namespace kavlen {

void InstallStatutoryCalls() {
    // The excise data of a new item entered on a document line.
    DocumentLineListCalls.editExciseItem = EditExciseItemOf;
}

}  // namespace kavlen
