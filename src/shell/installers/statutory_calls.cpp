#include "accounting/statutory/excise_items.h"
#include "sales/print_blocks/excise_note.h"
#include "shell/installers/installers.h"

namespace kavlen {

void InstallStatutoryCalls() {
    // The excise note of a printed document.
    ExciseNoteCalls.exciseDutyOfItems = ExciseDutiesOfItems;
}

}  // namespace kavlen
