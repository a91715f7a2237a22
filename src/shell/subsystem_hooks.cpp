/*
 * Connects the subsystems at start by calling each one's install function, so that lower layers
 * can call higher ones through hooks without including them. It installs only and opens no window
 * itself. The two label printer hooks are set here directly, because they join the print and stock
 * layers.
 */
#include "shell/subsystem_hooks.h"

#include "core/program/extension_hooks.h"
#include "core/program/item_keys.h"
#include "print/forms/label_printer.h"
#include "shell/accounting_entries.h"
#include "shell/agenda_entries_dkp.h"
#include "shell/agenda_entries_job_sheets.h"
#include "shell/agenda_entries_packaging.h"
#include "shell/agenda_entries_recipes.h"
#include "shell/archive_entries.h"
#include "shell/codelist_entries_c.h"
#include "shell/document_agenda_entries.h"
#include "shell/document_invoice_entries.h"
#include "shell/document_lines_entries.h"
#include "shell/eet_entries.h"
#include "shell/invoice_agenda_entries.h"
#include "shell/invoice_print_entries.h"
#include "shell/invoice_report_entries.h"
#include "shell/order_entries.h"
#include "shell/partner_entries.h"
#include "shell/period_closing_entries.h"
#include "shell/report_export_entries.h"
#include "shell/sales_entries.h"
#include "shell/sent_order_entries.h"
#include "shell/service_slot_entries.h"
#include "shell/statutory_entries.h"
#include "shell/stock_card_agenda_entries.h"
#include "shell/stock_print_entries.h"
#include "shell/stock_transfer_entries.h"
#include "shell/supplier_entries.h"
#include "stock/card_windows/contract_movements.h"
#include "stock/cards/stock_card_calls.h"
#include "stock/posting/posting_intent.h"

namespace kavlen {

// InstallHooksForTestFirm calls this first and clears the partner register's hook afterwards; in
// the reverse order an install here could set that hook again.
void InstallSubsystemHooks() {
    // The code lists loaded at start (the warehouse list is made with the
    // current warehouse at start-up).
    InstallPartnerEntries();
    InstallCodeListEntriesC();
    // What the label printer asks of the stock layer.
    MaterialGroupStorageHook = MaterialGroupStorage;
    // Adapts the hook's card reference to the pointer HookLabelText takes; the result comes back
    // through text.
    ItemBarcodeHook = [](const StockCardRecord& card, std::string& text) {
        HookLabelText(&card, text);
    };
    InstallSalesEntries();
    // This call and the next are also made by InstallStockEntries, which in addition copies the
    // card entries into the shell's globals.
    InstallPostingCalls();
    InstallStockCardHooks();
    InstallDocumentAgendaEntries();
    // The same call that InstallStockViewEntries wraps, made directly here.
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
