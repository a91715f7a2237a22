
#include "accounting/books/cash_book.h"
#include "accounting/books/cash_documents.h"
#include "accounting/handover/invoice_batches.h"
#include "sales/invoices/invoice_month_work.h"
#include "shell/installers/installers.h"
#include "transfer/station_transfer.h"
#include "windows/accounting/handover/accounting_services.h"
#include "windows/period/archive/archive_job.h"

namespace kavlen {

void InstallAccountingCalls() {
    InstallAccountingServices();
    // The cash book of the invoice agenda's cash transfer (176).
    InvoiceMonthWorkCalls.cashBookHasEntry = CashBookHasEntry;
    InvoiceMonthWorkCalls.cashBookNextNumber = CashBookNextNumber;
    InvoiceMonthWorkCalls.cashDocumentsNumberedBySlip = CashDocumentsBySource;
    InvoiceMonthWorkCalls.writeInvoiceCashEntry = WriteInvoiceCashDocument;
    AccountingArchiveCalls.runArchiveJob = [](std::uint16_t flags, std::string_view files,
                                              std::string_view target, std::string_view sourceDir) {
        return RunArchiveJob(flags, files, target, sourceDir, {}, {});
    };
    AccountingArchiveCalls.runZipTool = [](std::string_view tool, std::string_view archive,
                                           std::string_view files, std::string_view directory) {
        return RunArchiverCommand(tool, {}, archive, files, directory);
    };
}

}  // namespace kavlen
