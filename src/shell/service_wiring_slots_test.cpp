// The service slots of the layers below the main window, for the wiring
// test: one line per slot, grouped by the header that declares it.

#include "shell/service_wiring_test_support.h"
#include "transfer/code_list_transfer.h"

#include "base/files/network_presence.h"
#include "base/files/rda_locks.h"
#include "base/files/shared_access.h"
#include "base/storage/dbase_table.h"
#include "base/storage/rda_file.h"
#include "base/storage/std_file.h"
#include "codelists/accounting/performance_links.h"
#include "codelists/accounting/revenue_accounts.h"
#include "codelists/accounting_link_tools.h"
#include "codelists/code_list_loading.h"
#include "codelists/own_lists/warehouses.h"
#include "codelists/posting_rules.h"
#include "core/param_files.h"
#include "core/program/extension_hooks.h"
#include "core/program/period_lock.h"
#include "orders/received/received_orders.h"
#include "partners/line_prices.h"
#include "partners/partner_edit_dialog.h"
#include "partners/partners_agenda.h"
#include "partners/prices/annual_contracts.h"
#include "partners/prices/price_list.h"
#include "partners/supplier_goods.h"
#include "period/closing/period_calls.h"
#include "period/closing/working_period_choice.h"
#include "platform/system/main_window_post.h"
#include "print/forms/label_printer.h"
#include "reports/exports/dkp_dbf_export.h"
#include "sales/cash_desk/barcode_bridge.h"
#include "sales/invoice_agenda/invoice_agenda_hooks.h"
#include "sales/invoice_agenda/invoice_month_work.h"
#include "sales/invoices/invoice_list.h"
#include "sales/invoices/invoice_totals.h"
#include "sales/print_blocks/eet_print.h"
#include "sales/print_blocks/excise_note.h"
#include "sales/prints/invoice_print.h"
#include "sales/prints/mail_composer.h"
#include "shell/dialogs/cashier_login.h"
#include "shell/dialogs/period_dialogs.h"
#include "shell/dialogs/program_files_window.h"
#include "stock/card_windows/card_movements.h"
#include "stock/card_windows/stock_card_list.h"
#include "stock/cards/stock_item_lookup.h"
#include "stock/document_windows/cash_sale_hooks.h"
#include "stock/document_windows/dkp_stock_hooks.h"
#include "stock/document_windows/document_agenda_commands.h"
#include "stock/document_windows/document_file_reduction.h"
#include "stock/document_windows/document_list.h"
#include "stock/document_windows/document_list_window.h"
#include "stock/document_windows/job_sheet_step.h"
#include "stock/documents/document_file.h"
#include "stock/documents/document_invoice_link.h"
#include "stock/documents/month_document_file.h"
#include "stock/posting/document_line_posting.h"
#include "stock/posting/document_lines.h"
#include "stock/posting/order_link.h"
#include "stock/posting/stock_card_file.h"
#include "ui/dialogs/input_field.h"
#include "ui/dialogs/item_index_tree.h"
#include "ui/save_file_dialog.h"
#include "ui/screen/main_window_hooks.h"

namespace kavlen::testing {

std::vector<WiringSlot> LowerLayerSlots() {
    return {
        // sales/cash_desk/barcode_bridge.h
        KAVLEN_WIRING_SLOT(BarcodeLabelJobEnded),
        // sales/print_blocks/eet_print.h
        KAVLEN_WIRING_SLOT(EetSaleRegistered),
        KAVLEN_WIRING_SLOT(RegisterEetSale),
        // sales/print_blocks/excise_note.h
        KAVLEN_WIRING_SLOT(ExciseDutyOfItems),
        // sales/invoice_agenda/invoice_agenda_hooks.h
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
        // sales/invoices/invoice_list.h
        KAVLEN_WIRING_SLOT(InvoiceInKof),
        KAVLEN_WIRING_SLOT(CheckInvoiceCashEntry),
        KAVLEN_WIRING_SLOT(ShowDuplicateInvoices),
        // sales/invoice_agenda/invoice_month_work.h
        KAVLEN_WIRING_SLOT(CashBookHasEntry),
        KAVLEN_WIRING_SLOT(CashBookNextNumber),
        KAVLEN_WIRING_SLOT(CashDocumentsNumberedBySlip),
        KAVLEN_WIRING_SLOT(WriteInvoiceCashEntry),
        // sales/prints/invoice_print.h
        KAVLEN_WIRING_SLOT(UndeliveredOrderLines),
        // sales/invoices/invoice_totals.h
        KAVLEN_WIRING_SLOT(PartnerNameOf),
        // sales/prints/mail_composer.h
        KAVLEN_WIRING_SLOT(OpenMailLink),
        // ui/dialogs/input_field.h
        KAVLEN_WIRING_SLOT(LookupPickHook),
        // ui/dialogs/item_index_tree.h
        KAVLEN_WIRING_SLOT(IndexWindowFactory),
        // ui/screen/main_window_hooks.h
        KAVLEN_WIRING_SLOT(ShowHelpHook),
        // ui/save_file_dialog.h
        KAVLEN_WIRING_SLOT(SaveFileDialogHook),
        // platform/system/main_window_post.h
        KAVLEN_WIRING_SLOT(MainWindowPost),
        // shell/dialogs/cashier_login.h
        KAVLEN_WIRING_SLOT(CashierMenuHook),
        // shell/dialogs/period_dialogs.h
        KAVLEN_WIRING_SLOT(MainCaptionHook),
        // shell/dialogs/program_files_window.h
        KAVLEN_WIRING_SLOT(ProgramFilesHook),
        // core/program/extension_hooks.h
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
        // core/param_files.h
        KAVLEN_WIRING_SLOT(ApplyInstallationPeriod),
        // core/program/period_lock.h
        KAVLEN_WIRING_SLOT(PeriodStateHook),
        // codelists/accounting_link_tools.h
        KAVLEN_WIRING_SLOT(WalkWarehouseCards),
        // codelists/code_list_loading.h
        KAVLEN_WIRING_SLOT(OpenPartnerRegisterHook),
        KAVLEN_WIRING_SLOT(LoadCountryListsHook),
        KAVLEN_WIRING_SLOT(FreeCountryListsHook),
        // codelists/accounting/performance_links.h
        KAVLEN_WIRING_SLOT(PerformanceItemCardName),
        // codelists/posting_rules.h
        KAVLEN_WIRING_SLOT(ReadMarginCoefficient),
        KAVLEN_WIRING_SLOT(StoreMarginCoefficient),
        // codelists/accounting/revenue_accounts.h
        KAVLEN_WIRING_SLOT(MaterialGroupOf),
        // codelists/own_lists/warehouses.h
        KAVLEN_WIRING_SLOT(CardFileExists),
        KAVLEN_WIRING_SLOT(CreateCardFile),
        // partners/prices/annual_contracts.h
        KAVLEN_WIRING_SLOT(CustomerPriceCardHook),
        KAVLEN_WIRING_SLOT(ContractRemainingHook),
        KAVLEN_WIRING_SLOT(ContractItemsWindowHook),
        // partners/line_prices.h
        KAVLEN_WIRING_SLOT(ForeignPriceConversion),
        // partners/partner_edit_dialog.h
        KAVLEN_WIRING_SLOT(PartnerInvoiceTotals),
        // partners/partners_agenda.h
        KAVLEN_WIRING_SLOT(FormulaPartnersHook),
        // partners/prices/price_list.h
        KAVLEN_WIRING_SLOT(OpenPriceListExtension),
        KAVLEN_WIRING_SLOT(ClosePriceListExtension),
        // partners/supplier_goods.h
        KAVLEN_WIRING_SLOT(SupplierGoodsCalls.openFile),
        KAVLEN_WIRING_SLOT(SupplierGoodsCalls.rebuildFile),
        // base/files/network_presence.h
        KAVLEN_WIRING_SLOT(AloneInNetworkHook),
        // base/files/rda_locks.h
        KAVLEN_WIRING_SLOT(RdaLockWaitHook),
        // base/files/shared_access.h
        KAVLEN_WIRING_SLOT(LockWaitHook),
        // base/storage/dbase_table.h
        KAVLEN_WIRING_SLOT(DbfMessageHook),
        // base/storage/rda_file.h
        KAVLEN_WIRING_SLOT(RdaErrorHook),
        // base/storage/std_file.h
        KAVLEN_WIRING_SLOT(FileErrorHook),
        // print/forms/label_printer.h
        KAVLEN_WIRING_SLOT(MaterialGroupStorageHook),
        KAVLEN_WIRING_SLOT(ItemBarcodeHook),
        KAVLEN_WIRING_SLOT(CurrentCardFileHook),
        // stock/card_windows/card_movements.h
        KAVLEN_WIRING_SLOT(CancelWholeDocumentHook),
        // stock/document_windows/cash_sale_hooks.h
        KAVLEN_WIRING_SLOT(ShowSaleOnDisplay),
        KAVLEN_WIRING_SLOT(OpenSalesSlip),
        // stock/document_windows/document_agenda_commands.h
        KAVLEN_WIRING_SLOT(PurchaseCashBookCalls.find),
        KAVLEN_WIRING_SLOT(PurchaseCashBookCalls.create),
        // stock/document_windows/document_file_reduction.h
        KAVLEN_WIRING_SLOT(ReduceInvoiceRecords),
        KAVLEN_WIRING_SLOT(CommitInvoiceRecords),
        // stock/documents/document_invoice_link.h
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
        // stock/posting/document_line_posting.h
        KAVLEN_WIRING_SLOT(DocumentLineDialogSteps.collectCustomerPrices),
        KAVLEN_WIRING_SLOT(DocumentLineDialogSteps.storeCustomerPrice),
        KAVLEN_WIRING_SLOT(DocumentLineDialogSteps.recipeJobCode),
        KAVLEN_WIRING_SLOT(DocumentLineDialogSteps.checkRawMaterialIssue),
        KAVLEN_WIRING_SLOT(DocumentLineDialogSteps.recipeMaterials),
        KAVLEN_WIRING_SLOT(DocumentLineDialogSteps.updateBlockingCards),
        KAVLEN_WIRING_SLOT(DocumentLineDialogSteps.checkBlockings),
        KAVLEN_WIRING_SLOT(DocumentLineDialogSteps.goodsInPackaging),
        KAVLEN_WIRING_SLOT(DocumentLineDialogSteps.packagingPost),
        // stock/posting/document_lines.h
        KAVLEN_WIRING_SLOT(DocumentLineSteps.checkInvoiceCashEntry),
        KAVLEN_WIRING_SLOT(DocumentLineSteps.lastCashEntryNumber),
        KAVLEN_WIRING_SLOT(DocumentLineSteps.documentCashEntryExists),
        KAVLEN_WIRING_SLOT(DocumentLineSteps.originBalanceOpen),
        KAVLEN_WIRING_SLOT(DocumentLineSteps.postOriginBalance),
        KAVLEN_WIRING_SLOT(DocumentLineSteps.releaseReservations),
        KAVLEN_WIRING_SLOT(DocumentLineSteps.packagingCancel),
        // stock/documents/document_file.h
        KAVLEN_WIRING_SLOT(DocumentFileSteps.completeInterruptedPosting),
        // stock/document_windows/dkp_stock_hooks.h
        KAVLEN_WIRING_SLOT(DkpStockSteps.placeLookup),
        KAVLEN_WIRING_SLOT(DkpStockSteps.itemInUse),
        KAVLEN_WIRING_SLOT(DkpStockSteps.takeOver),
        // reports/exports/dkp_dbf_export.h
        KAVLEN_WIRING_SLOT(DkpRegisterReader.forEachItem),
        KAVLEN_WIRING_SLOT(DkpRegisterReader.forEachPlace),
        // stock/document_windows/document_list.h
        KAVLEN_WIRING_SLOT(DocumentListCalls.runLines),
        KAVLEN_WIRING_SLOT(DocumentListCalls.createFromPurchaseOrder),
        KAVLEN_WIRING_SLOT(DocumentListCalls.hasIntrastat),
        // stock/posting/order_link.h
        KAVLEN_WIRING_SLOT(DocumentOrderCalls.makeLineLink),
        KAVLEN_WIRING_SLOT(DocumentOrderCalls.openByOrderNumber),
        KAVLEN_WIRING_SLOT(DocumentOrderCalls.openByDeliveryNote),
        KAVLEN_WIRING_SLOT(DocumentOrderCalls.chooseCustomerOrder),
        KAVLEN_WIRING_SLOT(DocumentOrderCalls.orderLookup),
        KAVLEN_WIRING_SLOT(DocumentJobSheetCalls.choose),
        // stock/document_windows/document_list_window.h
        KAVLEN_WIRING_SLOT(DocumentWindowCalls.print),
        KAVLEN_WIRING_SLOT(DocumentWindowCalls.otherCommand),
        KAVLEN_WIRING_SLOT(DocumentWindowCalls.showEet),
        // stock/documents/month_document_file.h
        KAVLEN_WIRING_SLOT(ArchivePeriodDataSet),
        KAVLEN_WIRING_SLOT(OpenMonthInvoiceList),
        // transfer/code_list_transfer.h
        KAVLEN_WIRING_SLOT(ShowCodeListArchiveDialog),
        // period/closing/period_calls.h
        KAVLEN_WIRING_SLOT(PackagingCarryOver),
        KAVLEN_WIRING_SLOT(PackagingRecalculation),
        // stock/posting/stock_card_file.h
        KAVLEN_WIRING_SLOT(CardFileSteps.openKvi),
        KAVLEN_WIRING_SLOT(CardFileSteps.closeKvi),
        KAVLEN_WIRING_SLOT(CardFileSteps.refreshCaption),
        // stock/card_windows/stock_card_list.h
        KAVLEN_WIRING_SLOT(StockCardListCalls.cardCommand),
        KAVLEN_WIRING_SLOT(StockCardListCalls.openAgendaLists),
        KAVLEN_WIRING_SLOT(StockCardListCalls.closeAgendaLists),
        KAVLEN_WIRING_SLOT(StockCardListCalls.useInvoiceList),
        KAVLEN_WIRING_SLOT(StockCardListCalls.cardLines),
        KAVLEN_WIRING_SLOT(StockCardListCalls.cardMark),
        // stock/cards/stock_item_lookup.h
        KAVLEN_WIRING_SLOT(StockItemLookupSteps.showItemState),
        KAVLEN_WIRING_SLOT(StockItemLookupSteps.showMonthMoves),
        // period/closing/working_period_choice.h
        KAVLEN_WIRING_SLOT(CloseDocumentFileWithBackup),
        KAVLEN_WIRING_SLOT(EnsureInvoiceFile),
        KAVLEN_WIRING_SLOT(EnsureOrderFiles),
        KAVLEN_WIRING_SLOT(FetchOrderBatches),
    };
}

}  // namespace kavlen::testing
