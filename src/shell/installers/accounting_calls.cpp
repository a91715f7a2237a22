
/*
 * Fills the invoice month work's calls with the cash book routines and the accounting archive's
 * calls with the archive job and ZIP tool. The callers thus reach these subsystems only through
 * the tables.
 */
#include "accounting/books/cash_book.h"
#include "accounting/books/cash_book_run.h"
#include "accounting/books/cash_documents.h"
#include "accounting/handover/invoice_batches.h"
#include "sales/invoices/invoice_list.h"
#include "sales/invoices/invoice_month_work.h"
#include "shell/installers/installers.h"
#include "transfer/station_transfer.h"
#include "windows/period/archive/archive_job.h"

namespace kavlen {

void InstallAccountingCalls() {
    // The cash book of the invoice agenda's cash transfer (176).
    InvoiceMonthWorkCalls.cashBookHasEntry = CashBookHasEntry;
    InvoiceMonthWorkCalls.cashBookNextNumber = CashBookNextNumber;
    InvoiceMonthWorkCalls.cashDocumentsNumberedBySlip = CashDocumentsBySource;
    InvoiceMonthWorkCalls.writeInvoiceCashEntry = WriteInvoiceCashDocument;
    // The run lives as long as the caller keeps the returned pointer; a caller that drops it at
    // once ends the run before its entries are written.
    InvoiceMonthWorkCalls.holdCashBookOpen = [] { return std::make_shared<CashBookRun>(); };
    // The accounting batches' archives.
    AccountingArchiveCalls.runArchiveJob = RunBatchArchiveJob;
    AccountingArchiveCalls.runZipTool = RunZipTool;
}

}  // namespace kavlen
