/*
 * Connects three slots of DocumentLineCalls to the cash book, so that document code can check an
 * invoice's cash entry, read the last entry number and ask whether a document has an entry.
 */
#include "windows/accounting/handover/accounting_services.h"

#include "accounting/books/cash_book.h"
#include "accounting/books/cash_documents.h"
#include "base/numbers/date_num.h"
#include "base/numbers/real48.h"
#include "base/text/text_routines.h"
#include "codelists/accounting/accounting_tables.h"
#include "sales/invoices/invoice_list.h"
#include "stock/documents/document_file.h"
#include "stock/documents/document_registry.h"
#include "stock/posting/document_lines.h"

namespace kavlen {

void InstallAccountingServices() {
    DocumentLineCalls.checkInvoiceCashEntry = [](const InvoiceHeaderRecord& header) {
        return CheckInvoiceCashEntryOf(header, nullptr);
    };
    // The global is read at each call, so the caller gets the number left by the latest check, not
    // the one at installation.
    DocumentLineCalls.lastCashEntryNumber = [] { return LastCashEntryNumber; };
    DocumentLineCalls.documentCashEntryExists = DocumentNumberHasCashEntry;
}

}  // namespace kavlen
