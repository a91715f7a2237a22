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
#include "windows/stock/documents/document_agenda_commands.h"

namespace kavlen {

void InstallAccountingServices() {
    DocumentLineCalls.checkInvoiceCashEntry = [](const InvoiceHeaderRecord& header) {
        return CheckInvoiceCashEntryOf(header, nullptr);
    };
    PurchaseCashBookCalls.find = [](int desk, std::int32_t number, PurchaseCashEntry& entry) {
        TCashBookFile book;
        if (!book.Present() || !FindCashBookRecord(book, desk, number)) return false;
        std::string text;
        entry.number = number;
        book.GetText("DATUM", text);
        entry.date = DateTextToNum(text, 2);
        book.GetText("KCS", text);
        entry.amount = StrToReal(StripChar('B', ' ', text));
        entry.firm = static_cast<std::int16_t>(RdaIntField(book, "CIF"));
        return true;
    };
    PurchaseCashBookCalls.create = [](int desk, const DocumentRecord& header, double total,
                                      PurchaseCashEntry& entry) {
        std::int32_t number = 0;
        if (!WriteReceiptCashDocument(desk, header, total, number)) return false;
        entry.number = number;
        entry.date = ReceiptDate(header);
        entry.amount = total;
        entry.firm = header.firm;
        return true;
    };
    DocumentLineCalls.lastCashEntryNumber = [] { return LastCashEntryNumber; };
    DocumentLineCalls.documentCashEntryExists = [](std::int32_t number) {
        DocumentRecord header{};
        return DocumentFile && DocumentFile->ReadDocumentHeader(number, header) &&
               DocumentCashEntryExists(header);
    };
}

}  // namespace kavlen
