// The service slots of the layers below the main window, for the wiring
// test: one line per slot, grouped by the header that declares it.

#include "shell/service_wiring_test_support.h"

#include "base/files/network_presence.h"
#include "base/files/rda_locks.h"
#include "base/files/shared_access.h"
#include "base/messages/message_box.h"
#include "base/messages/status_hints.h"
#include "base/storage/dbase_table.h"
#include "base/storage/rda_file.h"
#include "base/storage/std_file.h"
#include "codelists/accounting/revenue_accounts.h"
#include "core/param_files.h"
#include "core/period_state.h"
#include "core/program/extension_hooks.h"
#include "core/program/period_lock.h"
#include "platform/system/beep.h"
#include "platform/system/main_window_post.h"
#include "sales/cash_desk/eet/eet_transport.h"
#include "sales/invoices/invoice_list.h"
#include "shell/dialogs/cashier_login.h"
#include "shell/dialogs/period_dialogs.h"
#include "shell/dialogs/program_files_window.h"
#include "stock/cards/stock_item_lookup.h"
#include "stock/documents/document_file.h"
#include "stock/documents/month_document_file.h"
#include "stock/posting/document_file_reduction.h"
#include "stock/posting/posting_intent.h"
#include "stock/posting/stock_card_file.h"
#include "transfer/ftp_client.h"
#include "ui/dialogs/input_field.h"
#include "ui/dialogs/item_index_tree.h"
#include "ui/save_file_dialog.h"
#include "ui/screen/main_window_hooks.h"
#include "windows/codelists/code_list_loading.h"
#include "windows/sales/cash_desk/barcode_bridge.h"
#include "windows/sales/prints/mail_composer.h"
#include "windows/stock/documents/document_list.h"

namespace kavlen::testing {

// Builds a new list on each call, but its entries refer to the live global slots: installed()
// looks at the slot when it is asked, so a list built before the installers ran still gives the
// right answer afterwards. Calling probe on an entry overwrites the real slot until the function
// it returns is run. The wiring test joins this list with ShellSlots, which is empty, so a slot of
// the lower layers has to stand here to be walked at all.
std::vector<WiringSlot> LowerLayerSlots() {
    // The macro turns its argument into the slot's name as written, so
    // KAVLEN_WIRING_SLOT(BeepCalls.beep) is named "BeepCalls.beep". The test compares these names
    // with "Table.member" strings read from the headers, so a namespace prefix here would break
    // the match. A slot listed twice, left out or no longer declared fails the test. The argument
    // must be a std::function, since MakeWiringSlot binds to it by reference, and its header must
    // be included above. A new ExtensionCalls member needs its line here too, but no new
    // exception, as "ExtensionCalls.*" matches by prefix.
    return {
        // windows/sales/cash_desk/barcode_bridge.h
        KAVLEN_WIRING_SLOT(BarcodeBridgeCalls.labelJobEnded),
        // sales/invoices/invoice_list.h
        KAVLEN_WIRING_SLOT(InvoiceListCalls.showDuplicateInvoices),
        // windows/sales/prints/mail_composer.h
        KAVLEN_WIRING_SLOT(MailComposerCalls.openMailLink),
        // ui/dialogs/input_field.h
        KAVLEN_WIRING_SLOT(InputFieldCalls.lookupPick),
        // ui/dialogs/item_index_tree.h
        KAVLEN_WIRING_SLOT(ItemIndexCalls.windowFactory),
        // ui/screen/main_window_hooks.h
        KAVLEN_WIRING_SLOT(HelpCalls.showHelp),
        // ui/save_file_dialog.h
        KAVLEN_WIRING_SLOT(SaveFileDialogCalls.dialog),
        // platform/system/main_window_post.h
        KAVLEN_WIRING_SLOT(MainWindowPostCalls.post),
        // shell/dialogs/cashier_login.h
        KAVLEN_WIRING_SLOT(CashierLoginCalls.cashierMenu),
        // shell/dialogs/period_dialogs.h
        KAVLEN_WIRING_SLOT(PeriodDialogCalls.mainCaption),
        // shell/dialogs/program_files_window.h
        KAVLEN_WIRING_SLOT(ProgramFilesCalls.programFiles),
        // core/program/extension_hooks.h
        KAVLEN_WIRING_SLOT(ExtensionCalls.lineEntry),
        KAVLEN_WIRING_SLOT(ExtensionCalls.itemInfo),
        KAVLEN_WIRING_SLOT(ExtensionCalls.orderAction),
        KAVLEN_WIRING_SLOT(ExtensionCalls.command),
        KAVLEN_WIRING_SLOT(ExtensionCalls.orderCoverage),
        KAVLEN_WIRING_SLOT(ExtensionCalls.document),
        KAVLEN_WIRING_SLOT(ExtensionCalls.labelText),
        KAVLEN_WIRING_SLOT(ExtensionCalls.orderCheck),
        KAVLEN_WIRING_SLOT(ExtensionCalls.orderRefresh),
        KAVLEN_WIRING_SLOT(ExtensionCalls.orderAllow),
        KAVLEN_WIRING_SLOT(ExtensionCalls.orderLine),
        KAVLEN_WIRING_SLOT(ExtensionCalls.headerEvent),
        KAVLEN_WIRING_SLOT(ExtensionCalls.headerKey),
        KAVLEN_WIRING_SLOT(ExtensionCalls.headerChar),
        KAVLEN_WIRING_SLOT(ExtensionCalls.documentLine),
        KAVLEN_WIRING_SLOT(ExtensionCalls.warehouseDialog),
        KAVLEN_WIRING_SLOT(ExtensionCalls.showForm),
        KAVLEN_WIRING_SLOT(ExtensionCalls.setComponents),
        KAVLEN_WIRING_SLOT(ExtensionCalls.orderLinesWindow),
        KAVLEN_WIRING_SLOT(ExtensionCalls.boxOpen),
        KAVLEN_WIRING_SLOT(ExtensionCalls.boxAtEnd),
        KAVLEN_WIRING_SLOT(ExtensionCalls.boxNext),
        KAVLEN_WIRING_SLOT(ExtensionCalls.boxClose),
        // core/param_files.h
        KAVLEN_WIRING_SLOT(ParamFileCalls.applyInstallationPeriod),
        // core/program/period_lock.h
        KAVLEN_WIRING_SLOT(PeriodLockCalls.periodState),
        // windows/codelists/code_list_loading.h
        KAVLEN_WIRING_SLOT(CodeListLoadingCalls.openPartnerRegister),
        // codelists/accounting/revenue_accounts.h
        // base/files/network_presence.h
        KAVLEN_WIRING_SLOT(NetworkPresenceCalls.aloneInNetwork),
        // base/files/rda_locks.h
        KAVLEN_WIRING_SLOT(RdaLockCalls.lockWait),
        // base/files/shared_access.h
        KAVLEN_WIRING_SLOT(SharedAccessCalls.lockWait),
        // base/storage/dbase_table.h
        KAVLEN_WIRING_SLOT(DbfCalls.message),
        // base/storage/rda_file.h
        KAVLEN_WIRING_SLOT(RdaFileCalls.error),
        // base/storage/std_file.h
        KAVLEN_WIRING_SLOT(StdFileCalls.error),
        // stock/posting/document_file_reduction.h
        KAVLEN_WIRING_SLOT(DocumentFileReductionCalls.reduceInvoiceRecords),
        KAVLEN_WIRING_SLOT(DocumentFileReductionCalls.commitInvoiceRecords),
        // stock/posting/posting_intent.h
        KAVLEN_WIRING_SLOT(PostingFollowUpCalls.applyPackaging),
        KAVLEN_WIRING_SLOT(PostingFollowUpCalls.applyOrders),
        // stock/documents/document_file.h
        KAVLEN_WIRING_SLOT(DocumentFileCalls.completeInterruptedPosting),
        KAVLEN_WIRING_SLOT(DocumentFileCalls.postingInFlight),
        // stock/documents/month_document_file.h
        KAVLEN_WIRING_SLOT(MonthDocumentFileCalls.archivePeriodDataSet),
        KAVLEN_WIRING_SLOT(MonthDocumentFileCalls.openMonthInvoiceList),
        // stock/posting/stock_card_file.h
        KAVLEN_WIRING_SLOT(CardFileCalls.refreshCaption),
        // stock/cards/stock_item_lookup.h
        KAVLEN_WIRING_SLOT(StockItemLookupCalls.showItemState),
        KAVLEN_WIRING_SLOT(StockItemLookupCalls.showMonthMoves),
        // base/messages/message_box.h
        KAVLEN_WIRING_SLOT(MessageBoxCalls.messageBox),
        KAVLEN_WIRING_SLOT(MessageBoxCalls.inputBox),
        KAVLEN_WIRING_SLOT(MessageBoxCalls.programEnd),
        // base/messages/status_hints.h
        KAVLEN_WIRING_SLOT(StatusHintCalls.hintHandler),
        KAVLEN_WIRING_SLOT(StatusHintCalls.processMessages),
        KAVLEN_WIRING_SLOT(StatusHintCalls.listBusy),
        KAVLEN_WIRING_SLOT(ProgressWindowCalls.open),
        KAVLEN_WIRING_SLOT(ProgressWindowCalls.close),
        KAVLEN_WIRING_SLOT(ProgressWindowCalls.setCaption),
        KAVLEN_WIRING_SLOT(ProgressWindowCalls.setMax),
        KAVLEN_WIRING_SLOT(ProgressWindowCalls.setPos),
        KAVLEN_WIRING_SLOT(ProgressWindowCalls.cancelled),
        // core/period_state.h
        KAVLEN_WIRING_SLOT(PeriodStateCalls.currentWarehouseStationText),
        // platform/system/beep.h
        KAVLEN_WIRING_SLOT(BeepCalls.beep),
        // sales/cash_desk/eet/eet_transport.h
        KAVLEN_WIRING_SLOT(EetTransportCalls.tick),
        // transfer/ftp_client.h
        KAVLEN_WIRING_SLOT(FtpClientCalls.tick),
        // ui/dialogs/input_field.h
        KAVLEN_WIRING_SLOT(InputFieldCalls.runLookupWindow),
    };
}

}  // namespace kavlen::testing
