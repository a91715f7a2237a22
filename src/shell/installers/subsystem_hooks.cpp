#include "shell/installers/subsystem_hooks.h"

#include "core/program/extension_hooks.h"
#include "core/program/item_keys.h"
#include "print/forms/label_printer.h"
#include "shell/installers/accounting_calls.h"
#include "shell/installers/archive_calls.h"
#include "shell/installers/code_list_calls.h"
#include "shell/installers/dkp_calls.h"
#include "shell/installers/document_agenda_calls.h"
#include "shell/installers/document_invoice_calls.h"
#include "shell/installers/document_line_calls.h"
#include "shell/installers/eet_calls.h"
#include "shell/installers/invoice_agenda_calls.h"
#include "shell/installers/invoice_print_calls.h"
#include "shell/installers/invoice_report_calls.h"
#include "shell/installers/invoice_series_calls.h"
#include "shell/installers/job_sheet_calls.h"
#include "shell/installers/order_calls.h"
#include "shell/installers/packaging_calls.h"
#include "shell/installers/partner_register_calls.h"
#include "shell/installers/period_closing_calls.h"
#include "shell/installers/recipe_calls.h"
#include "shell/installers/report_export_calls.h"
#include "shell/installers/sent_order_calls.h"
#include "shell/installers/service_slot_calls.h"
#include "shell/installers/statutory_calls.h"
#include "shell/installers/stock_card_agenda_calls.h"
#include "shell/installers/stock_print_calls.h"
#include "shell/installers/stock_transfer_calls.h"
#include "shell/installers/supplier_calls.h"
#include "stock/card_windows/contract_movements.h"
#include "stock/cards/stock_card_calls.h"
#include "stock/posting/posting_intent.h"

namespace kavlen {

void InstallSubsystemHooks() {
    // The code lists loaded at start (the warehouse list is made with the
    // current warehouse at start-up).
    InstallPartnerEntries();
    InstallCodeListEntriesC();
    // What the label printer asks of the stock layer.
    MaterialGroupStorageHook = MaterialGroupStorage;
    ItemBarcodeHook = [](const StockCardRecord& card, std::string& text) {
        HookLabelText(&card, text);
    };
    InstallSalesEntries();
    InstallPostingCalls();
    InstallStockCardHooks();
    InstallDocumentAgendaEntries();
    InstallPartnerStockHooks();
    InstallInvoiceAgendaEntries();
    InstallInvoiceReportEntries();
    InstallDocumentLinesEntries();
    InstallDocumentInvoiceEntries();
    InstallStockPrintEntries();
    InstallStockCardAgendaEntries();
    InstallEetEntries();
    InstallSupplierEntries();
    InstallInvoicePrintEntries();
    InstallServiceSlotEntries();
    InstallArchiveEntries();
    InstallPackagingAgendaEntries();
    InstallAccountingEntries();
    InstallStockTransferEntries();
    InstallDkpEntries();
    InstallJobSheetEntries();
    InstallStatutoryEntries();
    InstallOrderEntries();
    InstallReportExportEntries();
    InstallSentOrderEntries();
    InstallPeriodClosingEntries();
    InstallRecipeEntries();
}

}  // namespace kavlen
