#pragma once
// Each subsystem's installer: it fills the calls that the folders below the
// subsystem leave for it (the *Calls tables their headers declare).
// InstallSubsystemHooks (subsystem_hooks.cpp) runs them in the order
// start-up needs; a test that wants one subsystem's calls runs its installer.

namespace kavlen {

// The accounting hand-over: the cash sales of the document list, the
// archiver and ZIP tool behind the invoice batches.
void InstallAccountingCalls();
// The archive of a period's data set that the document file's close asks for.
void InstallArchiveCalls();
// The small assets (DKP): the register reader of the dBase export and the
// stock documents' take-over steps.
void InstallDkpCalls();
// The document agenda: the cancellation of a whole document from the card
// movements.
void InstallDocumentAgendaCalls();
// The invoice side of the document agenda: attaching an issued invoice to a
// document, keeping the invoice in step with it, the month's invoice list
// and the document list's EET viewer.
void InstallDocumentInvoiceCalls();
// The lines window of a stock document behind the document list.
void InstallDocumentLineCalls();
// The EET registration and the cash desk: the sale's registration, the
// sales slip, the customer display, the receipt viewer, the window ticks.
void InstallEetCalls();
// The invoice agenda's trace file.
void InstallInvoiceAgendaCalls();
// The invoice agenda's prints: the invoice (204, 802), its delivery note
// (159) and consignment notes (160, 161).
void InstallInvoicePrintCalls();
// The invoice agenda's month-wide work: the cash transfer, the
// recalculation and reduction of the invoices, "Tisk do Mailu".
void InstallInvoiceReportCalls();
// The job sheet chosen in the header step of a stock document.
void InstallJobSheetCalls();
// The received and sent orders and blocking cards: the document lines'
// blockings and reservations and the posted line's follow-up, the card
// list's order lines, the invoice print's undelivered lines.
void InstallOrderCalls();
// The returnable packaging: the document lines' packaging steps.
void InstallPackagingCalls();
// The partner register opened with the code lists.
void InstallPartnerRegisterCalls();
// The card list's recalculation of its warehouse.
void InstallPeriodClosingCalls();
// The recipes: the production line's raw-material issue and the card list's
// "Receptůra".
void InstallRecipeCalls();
// The card list's "Konverze .DBF" and the document list's "Konverze do DBF".
void InstallReportExportCalls();
// The sent orders: the receipt made from a purchase order and its lines.
void InstallSentOrderCalls();
// Single services of the stock and partner layers: the card walk of
// NAZVY30, the balances by country of origin, the customer prices of the
// line dialog, the stock-item pick list's views, the customer's payment in
// the invoice grid and the caption after a card file opens.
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
// The suppliers: the calls of partners/supplier_goods.h over the stock side's
// item-partner file and cards.
void InstallSupplierStockCalls();

}  // namespace kavlen
