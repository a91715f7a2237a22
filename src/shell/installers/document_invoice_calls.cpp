
#include "sales/invoices/invoice_doc.h"
#include "sales/invoices/invoice_file_reduction.h"
#include "sales/invoices/invoice_list.h"
#include "shell/installers/installers.h"
#include "stock/documents/document_invoice_link.h"
#include "stock/documents/month_document_file.h"
#include "stock/posting/document_file_reduction.h"

namespace kavlen {

void InstallDocumentInvoiceCalls() {
    // The reduction of the month's document file keeps what the invoices hold in it.
    DocumentFileReductionCalls.reduceInvoiceRecords = ReduceInvoiceRecords;
    DocumentFileReductionCalls.commitInvoiceRecords = CommitInvoiceRecords;
    // Period work: the month's invoices opened while the caller holds the
    // exclusive file mode (no other station may write them meanwhile).
    MonthDocumentFileCalls.openMonthInvoiceList = [](std::string_view month) {
        CreateInvoiceList(month);
        return InvoiceList->MonthFileUsable();
    };
    DocumentInvoiceCalls.setDiscount = SetInvoiceDiscount;
    DocumentInvoiceCalls.header = [](std::int32_t n, InvoiceHeaderRecord& header) {
        if (!InvoiceList) return false;
        // An invoice the month no longer holds: the settings of a new one.
        if (InvoiceList->IndexOfNumber(n) < 0) {
            InvoiceList->SetNew(header);
            return true;
        }
        InvoiceHeaderRecord read{};
        read.number = n;
        InvoiceList->ReadByNumber(read);
        header = read;
        return true;
    };
}

}  // namespace kavlen
