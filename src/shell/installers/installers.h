#pragma once
// Each subsystem's installer: it fills the calls that the folders below the
// subsystem leave for it (the *Calls tables their headers declare).
// InstallSubsystemHooks (subsystem_hooks.cpp) runs them in the order
// start-up needs; a test that wants one subsystem's calls runs its installer.

namespace kavlen {

// The accounting hand-over: the cash sales of the document list, its
// archiver, ZIP tool and archive listing behind the invoice batches.
void InstallAccountingCalls();
// The archive of a period's data set that the document file's close asks for.
void InstallArchiveCalls();
// The country lists loaded with the code lists and the document series'
// editor access.
void InstallCodeListCalls();
// The small assets (DKP): the register reader of the dBase export.
void InstallDkpCalls();
// The document agenda: the month file's close with its backup, the
// cancellation of a whole document from the card movements.
void InstallDocumentAgendaCalls();
// The invoice side of the document agenda: attaching an issued invoice to a
// document, keeping the invoice in step with it, the month's invoice list
// and the document list's EET viewer.
void InstallDocumentInvoiceCalls();
// The lines window of a stock document behind the document list.
void InstallDocumentLineCalls();
// The EET registration and the cash desk: the sale's registration, the
// receipt viewer, the window ticks.
void InstallEetCalls();
// The invoice agenda's trace file.
void InstallInvoiceAgendaCalls();
// The invoice agenda's prints: the invoice (204, 802), its delivery note
// (159) and consignment notes (160, 161).
void InstallInvoicePrintCalls();
// The invoice agenda's month-wide work: the cash transfer, the
// recalculation and reduction of the invoices, "Tisk do Mailu".
void InstallInvoiceReportCalls();
// The issued invoices' month file and the invoice series' editor access.
void InstallInvoiceSeriesCalls();
// The received orders and blocking cards: the order files of a period,
// the posting's follow-ups, a deleted line's order and reservations, the
// card list's order lines, the invoice print's undelivered lines, the
// order batches.
void InstallOrderCalls();
// The returnable packaging: the document line list's packaging steps and
// the period closing's carry-over and recalculation.
void InstallPackagingCalls();
// The partner register opened with the code lists.
void InstallPartnerRegisterCalls();
// What the period closing asks of the orders and the accounting transfer,
// and the card list's recalculation of its warehouse.
void InstallPeriodClosingCalls();
// The recipes: the card list's "Receptůra".
void InstallRecipeCalls();
// The cooperative's month rebuild, the card list's "Konverze .DBF" and the
// document list's "Konverze do DBF".
void InstallReportExportCalls();
// The sent orders: the receipt made from a purchase order and the
// coverage that follows a receipt line's posting.
void InstallSentOrderCalls();
// Single services of the stock and partner layers: the card walk of
// NAZVY30, the balances by country of origin, the margin coefficients of
// the line dialog, the stock-item pick list's views,
// the partner editor's invoice totals, the customer's payment in the
// invoice grid and the caption after a card file opens.
void InstallServiceSlotCalls();
// The statutory reports: the Intrastat supplements of the document list,
// the excise items of the card list, of the document agenda and of a new
// item's document line, and the excise duty of printed invoices.
void InstallStatutoryCalls();
// The stock-card agenda: the lists the card list opens with it, and the
// material-group side window of the list windows' "Index" panels.
void InstallStockCardAgendaCalls();
// The document list's print (F3) and the delivery notes of a document.
void InstallStockPrintCalls();
// The code-list transfer's archive dialog.
void InstallStockTransferCalls();
// The suppliers: their goods files and cards, and the price list extension.
void InstallSupplierCalls();
// The calls of partners/supplier_goods.h over the stock side's item-partner
// file and cards.
void InstallSupplierStockCalls();

}  // namespace kavlen
