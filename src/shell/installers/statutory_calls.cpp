#include "accounting/statutory/excise_items.h"
#include "sales/print_blocks/excise_note.h"
#include "shell/installers/installers.h"
#include "stock/lines/document_line_list.h"
#include "windows/accounting/statutory/excise_items_window.h"

namespace kavlen {

void InstallStatutoryCalls() {
    // The excise data of a new item entered on a document line.
    DocumentLineListCalls.editExciseItem = EditExciseItemOf;
    // The excise note of a printed document.
    ExciseNoteCalls.exciseDutyOfItems = ExciseDutiesOfItems;
}

}  // namespace kavlen
