
#include "accounting/books/cash_book.h"
#include "accounting/books/cash_documents.h"
#include "sales/invoices/invoice_list.h"
#include "shell/installers/installers.h"
#include "stock/posting/document_lines.h"

namespace kavlen {

void InstallAccountingCalls() {
    // The document lines' cash entries of invoiced documents.
    DocumentLineCalls.checkInvoiceCashEntry = [](const InvoiceHeaderRecord& header) {
        return CheckInvoiceCashEntryOf(header, nullptr);
    };
    DocumentLineCalls.lastCashEntryNumber = [] { return LastCashEntryNumber; };
    DocumentLineCalls.documentCashEntryExists = DocumentNumberHasCashEntry;
}

}  // namespace kavlen
