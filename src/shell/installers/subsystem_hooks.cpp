#include "shell/installers/subsystem_hooks.h"

#include "base/text/text_routines.h"
#include "core/program/extension_hooks.h"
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
    InstallCodeListCalls();
    // What the label printer asks of the stock layer.
    LabelPrinterCalls.materialGroupStorage = MaterialGroupStorage;
    // Without an EAN prefix the label carries the item's own code, unless an
    // extension gives its text.
    LabelPrinterCalls.itemBarcode = [](const StockCardRecord& card, std::string& text) {
        HookLabelText(&card, text);
        if (text.empty()) text = StripChar('R', ' ', ItemKeyText(card.item.View()));
    };
    InstallInvoiceSeriesCalls();
    InstallPostingCalls();
    InstallStockCardCalls();
    InstallDocumentAgendaCalls();
    InstallPartnerStockCalls();
    InstallInvoiceAgendaCalls();
    InstallInvoiceReportCalls();
    InstallDocumentLineCalls();
    InstallDocumentInvoiceCalls();
    InstallStockPrintCalls();
    InstallStockCardAgendaCalls();
    InstallEetCalls();
    InstallSupplierCalls();
    InstallInvoicePrintCalls();
    InstallServiceSlotCalls();
    InstallArchiveCalls();
    InstallPackagingCalls();
    InstallAccountingCalls();
    InstallStockTransferCalls();
    InstallDkpCalls();
    InstallStatutoryCalls();
    InstallOrderCalls();
    InstallReportExportCalls();
    InstallSentOrderCalls();
    InstallPeriodClosingCalls();
    InstallRecipeCalls();
}

}  // namespace kavlen
