#include "agendas/packaging/packaging_journal.h"
#include "shell/installers/installers.h"
#include "stock/posting/posting_intent.h"

namespace kavlen {

void InstallPackagingCalls() {
    // A posted or cancelled line's packaging card, completed by the next
    // station when this one dies.
    PostingFollowUpCalls.applyPackaging = ApplyPackagingFollowUp;
}

}  // namespace kavlen
