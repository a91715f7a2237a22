
#include "sales/invoices/invoice_doc.h"
#include "sales/invoices/invoice_file_reduction.h"
#include "sales/invoices/invoice_list.h"
#include "shell/installers/installers.h"
#include "stock/documents/month_document_file.h"
#include "stock/posting/document_file_reduction.h"

namespace kavlen {

void InstallDocumentInvoiceCalls() {
    // The reduction of the month's document file keeps what the invoices hold in it.
    DocumentFileReductionCalls.reduceInvoiceRecords = ReduceInvoiceRecords;
    DocumentFileReductionCalls.commitInvoiceRecords = CommitInvoiceRecords;
    // Period work: the month's invoices opened while the caller holds the
    // exclusive file mode (no other station may write them meanwhile).
    MonthDocumentFileCalls.openMonthInvoiceList = OpenInvoiceListForPeriodWork;
}

}  // namespace kavlen
