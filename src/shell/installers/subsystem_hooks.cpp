#include "shell/installers/subsystem_hooks.h"

#include "core/program/item_keys.h"
#include "print/forms/label_printer.h"
#include "shell/installers/installers.h"
#include "stock/cards/stock_card_calls.h"
#include "stock/posting/posting_intent.h"
#include "windows/stock/cards/contract_movements.h"

namespace kavlen {

void InstallSubsystemHooks() {
    // The code lists loaded at start (the warehouse list is made with the
    // current warehouse at start-up).
    InstallPartnerRegisterCalls();
    // What the label printer asks of the stock layer.
    LabelPrinterCalls.materialGroupStorage = MaterialGroupStorage;
    LabelPrinterCalls.itemBarcode = LabelItemBarcode;
    InstallPostingCalls();
    InstallStockCardCalls();
    InstallPartnerStockCalls();
    InstallDocumentInvoiceCalls();
    InstallStockCardAgendaCalls();
    InstallEetCalls();
    InstallSupplierStockCalls();
    InstallServiceSlotCalls();
    InstallArchiveCalls();
    InstallPackagingCalls();
    InstallAccountingCalls();
    InstallStatutoryCalls();
    InstallOrderCalls();
}

}  // namespace kavlen
