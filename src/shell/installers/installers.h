#pragma once
// Each subsystem's installer: it fills the calls that the folders below the
// subsystem leave for it (the *Calls tables their headers declare).
// InstallSubsystemHooks (subsystem_hooks.cpp) runs them in the order
// start-up needs; a test that wants one subsystem's calls runs its installer.

namespace kavlen {

// The archive of a period's data set that the document file's close asks for.
void InstallArchiveCalls();
// The invoice side of the stock documents: the invoices' records in the
// reduction of the month's document file and the month's invoices for
// period work.
void InstallDocumentInvoiceCalls();
// The EET registration: the window ticks while it waits.
void InstallEetCalls();
// The received and sent orders and blocking cards: the posted or cancelled
// line's follow-up in the orders.
void InstallOrderCalls();
// The returnable packaging: the posted or cancelled line's follow-up on the
// partner's packaging card.
void InstallPackagingCalls();
// The partner register opened with the code lists.
void InstallPartnerRegisterCalls();
// Single services of the stock and partner layers: the stock-item pick
// list's views and the caption after a card file opens.
void InstallServiceSlotCalls();
// The stock-card agenda: the material-group side window of the list
// windows' "Index" panels.
void InstallStockCardAgendaCalls();

}  // namespace kavlen
