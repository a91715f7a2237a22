#pragma once
// Each subsystem's installer: it fills the calls that the folders below the
// subsystem leave for it (the *Calls tables their headers declare).
// InstallSubsystemHooks (subsystem_hooks.cpp) runs them in the order
// start-up needs; a test that wants one subsystem's calls runs its installer.

namespace kavlen {

// The accounting side: the cash entries of the document lines' invoices.
void InstallAccountingCalls();
// The archive of a period's data set that the document file's close asks for.
void InstallArchiveCalls();
// The small assets (DKP): the register reader of the dBase export.
// The invoice side of the stock documents: the invoices' records in the
// reduction of the month's document file, the month's invoices for period
// work, an issue's order discount on its invoice and the invoice header the
// lines list reads.
void InstallDocumentInvoiceCalls();
// The lines window of a stock document behind the document list.
// The EET registration: the window ticks while it waits.
void InstallEetCalls();
// The received and sent orders and blocking cards: the posted line's
// follow-up, a deleted line's order and reservations.
void InstallOrderCalls();
// The returnable packaging: the document line list's packaging steps.
void InstallPackagingCalls();
// The partner register opened with the code lists.
void InstallPartnerRegisterCalls();
// Single services of the stock and partner layers: the stock-item pick
// list's views and the caption after a card file opens.
void InstallServiceSlotCalls();
// The statutory reports: the excise items of a new item's document line.
void InstallStatutoryCalls();
// The stock-card agenda: the material-group side window of the list
// windows' "Index" panels.
void InstallStockCardAgendaCalls();
// The code-list transfer's archive dialog.
void InstallStockTransferCalls();

}  // namespace kavlen
