#include "shell/installers/subsystem_hooks.h"

#include "shell/installers/installers.h"
#include "stock/posting/posting_intent.h"

namespace kavlen {

void InstallSubsystemHooks() {
    // The code lists loaded at start (the warehouse list is made with the
    // current warehouse at start-up).
    InstallPartnerRegisterCalls();
    InstallPostingCalls();
    InstallDocumentInvoiceCalls();
    InstallStockCardAgendaCalls();
    InstallEetCalls();
    InstallServiceSlotCalls();
    InstallArchiveCalls();
    InstallPackagingCalls();
    InstallOrderCalls();
}

}  // namespace kavlen
