// The service slots of the layers below the main window, for the wiring
// test: one line per slot, grouped by the header that declares it.

#include "accounting/code_list_transfer.h"
#include "app/shell/service_wiring_test_support.h"

#include "app/core/extension_hooks.h"
#include "app/core/param_files.h"
#include "app/core/period_lock.h"
#include "app/shell/cashier_login.h"
#include "app/shell/period_dialogs.h"
#include "app/shell/program_files_window.h"
#include "base/network_presence.h"
#include "base/rda_locks.h"
#include "base/shared_access.h"
#include "base/storage/dbase_table.h"
#include "base/storage/rda_file.h"
#include "base/storage/std_file.h"
#include "codelists/accounting_link_tools.h"
#include "codelists/code_list_loading.h"
#include "codelists/performance_links.h"
#include "codelists/posting_rules.h"
#include "codelists/revenue_accounts.h"
#include "codelists/warehouses.h"
#include "partners/annual_contracts.h"
#include "period/period_calls.h"
#include "partners/line_prices.h"
#include "partners/partner_edit_dialog.h"
#include "partners/partners_agenda.h"
#include "partners/price_list.h"
#include "partners/supplier_goods.h"
#include "platform/main_window_post.h"
#include "print/label_printer.h"
#include "reports/dkp_dbf_export.h"
#include "sales/barcode_bridge.h"
#include "sales/eet_print.h"
#include "sales/excise_note.h"
#include "sales/invoice_agenda_hooks.h"
#include "sales/invoice_list.h"
#include "sales/invoice_month_work.h"
#include "sales/invoice_print.h"
#include "orders/received_orders.h"
#include "sales/invoice_totals.h"
#include "sales/mail_composer.h"
#include "stock/card_movements.h"
#include "stock/cash_sale_hooks.h"
#include "stock/dkp_stock_hooks.h"
#include "stock/document_agenda_commands.h"
#include "stock/document_file.h"
#include "stock/document_file_reduction.h"
#include "stock/document_invoice_link.h"
#include "stock/document_line_posting.h"
#include "stock/document_lines.h"
#include "stock/document_list.h"
#include "stock/job_sheet_step.h"
#include "stock/order_link.h"
#include "stock/document_list_window.h"
#include "stock/order_link.h"
#include "stock/month_document_file.h"
#include "stock/stock_card_file.h"
#include "stock/stock_card_list.h"
#include "stock/stock_item_lookup.h"
#include "stock/working_period_choice.h"
#include "ui/input_field.h"
#include "ui/item_index_tree.h"
#include "ui/main_window_hooks.h"
#include "ui/save_file_dialog.h"

namespace kavlen::testing {

// Returns the slots as a list the wiring test can walk, so whatever is checked there is limited to
// the entries written here. A slot is either a variable of its own, such as RunKofWrite, or one
// member of a call table, such as DocumentInvoiceCalls.attach. Tables are spelled out member by
// member because nothing enumerates them: a member added to a table joins the test only when it
// gets its own line here, under the comment of the header that declares it, with that header
// included above.
std::vector<WiringSlot> LowerLayerSlots() {
    // The entries are filled elsewhere, by installers of the shell.
    // DocumentListCalls.createFromPurchaseOrder, for example, is set by InstallSentOrderEntries,
    // DocumentWindowCalls.print by InstallStockPrintEntries, SupplierGoodsCalls.openFile by
    // InstallSupplierStockHooks, and StockCardListCalls.openAgendaLists, closeAgendaLists and
    // useInvoiceList by InstallStockCardAgendaEntries. Each call builds a new vector, so a caller
    // may reorder or filter its copy without touching another caller's. The groups need not follow
    // the order of the includes; only the heading comments tie an entry to its header.
    return {
        // sales/barcode_bridge.h
        KAVLEN_WIRING_SLOT(BarcodeLabelJobEnded),
        // sales/eet_print.h
        KAVLEN_WIRING_SLOT(EetSaleRegistered),
        KAVLEN_WIRING_SLOT(RegisterEetSale),
        // sales/excise_note.h
        KAVLEN_WIRING_SLOT(ExciseDutyOfItems),
        // sales/invoice_agenda_hooks.h
        KAVLEN_WIRING_SLOT(RunKofWrite),
        KAVLEN_WIRING_SLOT(RepeatKofWrite),
        KAVLEN_WIRING_SLOT(TestKofIntegrity),
        KAVLEN_WIRING_SLOT(FindCashBookEntry),
        KAVLEN_WIRING_SLOT(PrintInvoice),
        KAVLEN_WIRING_SLOT(PrintDeliveryNote),
        KAVLEN_WIRING_SLOT(ShowEetReceipts),
        KAVLEN_WIRING_SLOT(TransferInvoicesToCashBook),
        KAVLEN_WIRING_SLOT(ReduceInvoiceData),
        KAVLEN_WIRING_SLOT(RecalculateAllInvoices),
        KAVLEN_WIRING_SLOT(MailSelectedInvoices),
        KAVLEN_WIRING_SLOT(PaidByCustomer),
        KAVLEN_WIRING_SLOT(TraceInvoiceLine),
        // sales/invoice_list.h
        KAVLEN_WIRING_SLOT(InvoiceInKof),
        KAVLEN_WIRING_SLOT(CheckInvoiceCashEntry),
        KAVLEN_WIRING_SLOT(ShowDuplicateInvoices),
        // sales/invoice_month_work.h
        KAVLEN_WIRING_SLOT(CashBookHasEntry),
        KAVLEN_WIRING_SLOT(CashBookNextNumber),
        KAVLEN_WIRING_SLOT(CashDocumentsNumberedBySlip),
        KAVLEN_WIRING_SLOT(WriteInvoiceCashEntry),
        // sales/invoice_print.h
        KAVLEN_WIRING_SLOT(UndeliveredOrderLines),
        // sales/invoice_totals.h
        KAVLEN_WIRING_SLOT(PartnerNameOf),
        // sales/mail_composer.h
        KAVLEN_WIRING_SLOT(OpenMailLink),
        // ui/input_field.h
        KAVLEN_WIRING_SLOT(LookupPickHook),
        // ui/item_index_tree.h
        KAVLEN_WIRING_SLOT(IndexWindowFactory),
        // ui/main_window_hooks.h
        KAVLEN_WIRING_SLOT(ShowHelpHook),
        // ui/save_file_dialog.h
        KAVLEN_WIRING_SLOT(SaveFileDialogHook),
        // platform/main_window_post.h
        KAVLEN_WIRING_SLOT(MainWindowPost),
        // app/shell/cashier_login.h
        KAVLEN_WIRING_SLOT(CashierMenuHook),
        // app/shell/period_dialogs.h
        KAVLEN_WIRING_SLOT(MainCaptionHook),
        // app/shell/program_files_window.h
        KAVLEN_WIRING_SLOT(ProgramFilesHook),
        // app/core/extension_hooks.h
        KAVLEN_WIRING_SLOT(ExtensionHooks.lineEntry),
        KAVLEN_WIRING_SLOT(ExtensionHooks.itemInfo),
        KAVLEN_WIRING_SLOT(ExtensionHooks.orderAction),
        KAVLEN_WIRING_SLOT(ExtensionHooks.command),
        KAVLEN_WIRING_SLOT(ExtensionHooks.orderCoverage),
        KAVLEN_WIRING_SLOT(ExtensionHooks.document),
        KAVLEN_WIRING_SLOT(ExtensionHooks.labelText),
        KAVLEN_WIRING_SLOT(ExtensionHooks.orderCheck),
        KAVLEN_WIRING_SLOT(ExtensionHooks.orderRefresh),
        KAVLEN_WIRING_SLOT(ExtensionHooks.orderAllow),
        KAVLEN_WIRING_SLOT(ExtensionHooks.orderLine),
        KAVLEN_WIRING_SLOT(ExtensionHooks.headerEvent),
        KAVLEN_WIRING_SLOT(ExtensionHooks.headerKey),
        KAVLEN_WIRING_SLOT(ExtensionHooks.headerChar),
        KAVLEN_WIRING_SLOT(ExtensionHooks.documentLine),
        KAVLEN_WIRING_SLOT(ExtensionHooks.warehouseDialog),
        KAVLEN_WIRING_SLOT(ExtensionHooks.showForm),
        KAVLEN_WIRING_SLOT(ExtensionHooks.setComponents),
        KAVLEN_WIRING_SLOT(ExtensionHooks.orderLinesWindow),
        KAVLEN_WIRING_SLOT(ExtensionHooks.boxOpen),
        KAVLEN_WIRING_SLOT(ExtensionHooks.boxAtEnd),
        KAVLEN_WIRING_SLOT(ExtensionHooks.boxNext),
        KAVLEN_WIRING_SLOT(ExtensionHooks.boxClose),
        // app/core/param_files.h
        KAVLEN_WIRING_SLOT(ApplyInstallationPeriod),
        // app/core/period_lock.h
        KAVLEN_WIRING_SLOT(PeriodStateHook),
        // codelists/accounting_link_tools.h
        KAVLEN_WIRING_SLOT(WalkWarehouseCards),
        // codelists/code_list_loading.h
        KAVLEN_WIRING_SLOT(OpenPartnerRegisterHook),
        KAVLEN_WIRING_SLOT(LoadCountryListsHook),
        KAVLEN_WIRING_SLOT(FreeCountryListsHook),
        // codelists/performance_links.h
        KAVLEN_WIRING_SLOT(PerformanceItemCardName),
        // codelists/posting_rules.h
        KAVLEN_WIRING_SLOT(ReadMarginCoefficient),
        KAVLEN_WIRING_SLOT(StoreMarginCoefficient),
        // codelists/revenue_accounts.h
        KAVLEN_WIRING_SLOT(MaterialGroupOf),
        // codelists/warehouses.h
        KAVLEN_WIRING_SLOT(CardFileExists),
        KAVLEN_WIRING_SLOT(CreateCardFile),
        // partners/annual_contracts.h
        KAVLEN_WIRING_SLOT(CustomerPriceCardHook),
        KAVLEN_WIRING_SLOT(ContractRemainingHook),
        KAVLEN_WIRING_SLOT(ContractItemsWindowHook),
        // partners/line_prices.h
        KAVLEN_WIRING_SLOT(ForeignPriceConversion),
        // partners/partner_edit_dialog.h
        KAVLEN_WIRING_SLOT(PartnerInvoiceTotals),
        // partners/partners_agenda.h
        KAVLEN_WIRING_SLOT(FormulaPartnersHook),
        // partners/price_list.h
        KAVLEN_WIRING_SLOT(OpenPriceListExtension),
        KAVLEN_WIRING_SLOT(ClosePriceListExtension),
        // partners/supplier_goods.h
        KAVLEN_WIRING_SLOT(SupplierGoodsCalls.openFile),
        KAVLEN_WIRING_SLOT(SupplierGoodsCalls.rebuildFile),
        // base/network_presence.h
        KAVLEN_WIRING_SLOT(AloneInNetworkHook),
        // base/rda_locks.h
        KAVLEN_WIRING_SLOT(RdaLockWaitHook),
        // base/shared_access.h
        KAVLEN_WIRING_SLOT(LockWaitHook),
        // base/storage/dbase_table.h
        KAVLEN_WIRING_SLOT(DbfMessageHook),
        // base/storage/rda_file.h
        KAVLEN_WIRING_SLOT(RdaErrorHook),
        // base/storage/std_file.h
        KAVLEN_WIRING_SLOT(FileErrorHook),
        // print/label_printer.h
        KAVLEN_WIRING_SLOT(MaterialGroupStorageHook),
        KAVLEN_WIRING_SLOT(ItemBarcodeHook),
        KAVLEN_WIRING_SLOT(CurrentCardFileHook),
        // stock/card_movements.h
        KAVLEN_WIRING_SLOT(CancelWholeDocumentHook),
        // stock/cash_sale_hooks.h
        KAVLEN_WIRING_SLOT(ShowSaleOnDisplay),
        KAVLEN_WIRING_SLOT(OpenSalesSlip),
        // stock/document_agenda_commands.h
        KAVLEN_WIRING_SLOT(PurchaseCashBookCalls.find),
        KAVLEN_WIRING_SLOT(PurchaseCashBookCalls.create),
        // stock/document_file_reduction.h
        KAVLEN_WIRING_SLOT(ReduceInvoiceRecords),
        KAVLEN_WIRING_SLOT(CommitInvoiceRecords),
        // stock/document_invoice_link.h
        KAVLEN_WIRING_SLOT(DocumentInvoiceCalls.useInvoiceList),
        KAVLEN_WIRING_SLOT(DocumentInvoiceCalls.proposeNumber),
        KAVLEN_WIRING_SLOT(DocumentInvoiceCalls.attach),
        KAVLEN_WIRING_SLOT(DocumentInvoiceCalls.lock),
        KAVLEN_WIRING_SLOT(DocumentInvoiceCalls.release),
        KAVLEN_WIRING_SLOT(DocumentInvoiceCalls.heldElsewhere),
        KAVLEN_WIRING_SLOT(DocumentInvoiceCalls.printed),
        KAVLEN_WIRING_SLOT(DocumentInvoiceCalls.update),
        KAVLEN_WIRING_SLOT(DocumentInvoiceCalls.afterLines),
        KAVLEN_WIRING_SLOT(DocumentInvoiceCalls.vatRecap),
        KAVLEN_WIRING_SLOT(DocumentInvoiceCalls.endWork),
        KAVLEN_WIRING_SLOT(DocumentInvoiceCalls.cashEntryState),
        KAVLEN_WIRING_SLOT(DocumentInvoiceCalls.otherCashDesk),
        KAVLEN_WIRING_SLOT(DocumentInvoiceCalls.setDiscount),
        // stock/document_line_posting.h
        KAVLEN_WIRING_SLOT(DocumentLineDialogSteps.collectCustomerPrices),
        KAVLEN_WIRING_SLOT(DocumentLineDialogSteps.storeCustomerPrice),
        KAVLEN_WIRING_SLOT(DocumentLineDialogSteps.recipeJobCode),
        KAVLEN_WIRING_SLOT(DocumentLineDialogSteps.checkRawMaterialIssue),
        KAVLEN_WIRING_SLOT(DocumentLineDialogSteps.recipeMaterials),
        KAVLEN_WIRING_SLOT(DocumentLineDialogSteps.updateBlockingCards),
        KAVLEN_WIRING_SLOT(DocumentLineDialogSteps.checkBlockings),
        KAVLEN_WIRING_SLOT(DocumentLineDialogSteps.goodsInPackaging),
        KAVLEN_WIRING_SLOT(DocumentLineDialogSteps.packagingPost),
        // stock/document_lines.h
        KAVLEN_WIRING_SLOT(DocumentLineSteps.checkInvoiceCashEntry),
        KAVLEN_WIRING_SLOT(DocumentLineSteps.lastCashEntryNumber),
        KAVLEN_WIRING_SLOT(DocumentLineSteps.documentCashEntryExists),
        KAVLEN_WIRING_SLOT(DocumentLineSteps.originBalanceOpen),
        KAVLEN_WIRING_SLOT(DocumentLineSteps.postOriginBalance),
        KAVLEN_WIRING_SLOT(DocumentLineSteps.releaseReservations),
        KAVLEN_WIRING_SLOT(DocumentLineSteps.packagingCancel),
        // stock/document_file.h
        KAVLEN_WIRING_SLOT(DocumentFileSteps.completeInterruptedPosting),
        // stock/dkp_stock_hooks.h
        KAVLEN_WIRING_SLOT(DkpStockSteps.placeLookup),
        KAVLEN_WIRING_SLOT(DkpStockSteps.itemInUse),
        KAVLEN_WIRING_SLOT(DkpStockSteps.takeOver),
        // reports/dkp_dbf_export.h
        KAVLEN_WIRING_SLOT(DkpRegisterReader.forEachItem),
        KAVLEN_WIRING_SLOT(DkpRegisterReader.forEachPlace),
        // stock/document_list.h
        KAVLEN_WIRING_SLOT(DocumentListCalls.runLines),
        KAVLEN_WIRING_SLOT(DocumentListCalls.createFromPurchaseOrder),
        KAVLEN_WIRING_SLOT(DocumentListCalls.hasIntrastat),
        // stock/order_link.h
        KAVLEN_WIRING_SLOT(DocumentOrderCalls.makeLineLink),
        KAVLEN_WIRING_SLOT(DocumentOrderCalls.openByOrderNumber),
        KAVLEN_WIRING_SLOT(DocumentOrderCalls.openByDeliveryNote),
        KAVLEN_WIRING_SLOT(DocumentOrderCalls.chooseCustomerOrder),
        KAVLEN_WIRING_SLOT(DocumentOrderCalls.orderLookup),
        KAVLEN_WIRING_SLOT(DocumentJobSheetCalls.choose),
        // stock/document_list_window.h
        KAVLEN_WIRING_SLOT(DocumentWindowCalls.print),
        KAVLEN_WIRING_SLOT(DocumentWindowCalls.otherCommand),
        KAVLEN_WIRING_SLOT(DocumentWindowCalls.showEet),
        // stock/month_document_file.h
        KAVLEN_WIRING_SLOT(ArchivePeriodDataSet),
        KAVLEN_WIRING_SLOT(OpenMonthInvoiceList),
        // accounting/code_list_transfer.h
        KAVLEN_WIRING_SLOT(ShowCodeListArchiveDialog),
        // period/period_calls.h
        KAVLEN_WIRING_SLOT(PackagingCarryOver),
        KAVLEN_WIRING_SLOT(PackagingRecalculation),
        // stock/stock_card_file.h
        KAVLEN_WIRING_SLOT(CardFileSteps.openKvi),
        KAVLEN_WIRING_SLOT(CardFileSteps.closeKvi),
        KAVLEN_WIRING_SLOT(CardFileSteps.refreshCaption),
        // stock/stock_card_list.h
        KAVLEN_WIRING_SLOT(StockCardListCalls.cardCommand),
        KAVLEN_WIRING_SLOT(StockCardListCalls.openAgendaLists),
        KAVLEN_WIRING_SLOT(StockCardListCalls.closeAgendaLists),
        KAVLEN_WIRING_SLOT(StockCardListCalls.useInvoiceList),
        KAVLEN_WIRING_SLOT(StockCardListCalls.cardLines),
        KAVLEN_WIRING_SLOT(StockCardListCalls.cardMark),
        // stock/stock_item_lookup.h
        KAVLEN_WIRING_SLOT(StockItemLookupSteps.showItemState),
        KAVLEN_WIRING_SLOT(StockItemLookupSteps.showMonthMoves),
        // stock/working_period_choice.h
        KAVLEN_WIRING_SLOT(CloseDocumentFileWithBackup),
        KAVLEN_WIRING_SLOT(EnsureInvoiceFile),
        KAVLEN_WIRING_SLOT(EnsureOrderFiles),
        KAVLEN_WIRING_SLOT(FetchOrderBatches),
    };
}

}  // namespace kavlen::testing
