#include "windows/accounting/handover/accounting_services.h"

#include "accounting/books/cash_book.h"
#include "accounting/books/cash_documents.h"
#include "accounting/handover/kof_handover.h"
#include "accounting/handover/kof_handover_run.h"
#include "accounting/handover/old_batches.h"
#include "base/numbers/date_num.h"
#include "base/numbers/real48.h"
#include "base/text/text_routines.h"
#include "codelists/accounting/accounting_tables.h"
#include "sales/invoices/invoice_agenda_hooks.h"
#include "sales/invoices/invoice_list.h"
#include "sales/invoices/invoice_month_work.h"
#include "stock/documents/document_file.h"
#include "stock/documents/document_registry.h"
#include "stock/posting/document_lines.h"
#include "windows/accounting/handover/invoice_link_window.h"
#include "windows/stock/documents/document_agenda_commands.h"

namespace kavlen {

void InstallAccountingServices() {
    InvoiceAgendaCalls.runKofWrite = [](int mode) { KofHandOver(mode == 1); };
    InvoiceAgendaCalls.repeatKofWrite = OldBatches;
    InvoiceAgendaCalls.testKofIntegrity = [](int mode) { RunInvoiceLinkTest(mode != 0); };
    InvoiceListCalls.invoiceInKof = InvoiceInFinancialKof;
    InvoiceListCalls.checkInvoiceCashEntry = [](const InvoiceHeaderRecord& header) {
        return CheckInvoiceCashEntryOf(header, nullptr);
    };
    InvoiceAgendaCalls.findCashBookEntry = [](int cashDesk, std::int32_t number,
                                              CashBookEntry& entry) {
        TCashBookFile book;
        if (!book.Present() || !FindCashBookRecord(book, cashDesk, number)) return false;
        std::string text;
        book.GetText("DATUM", text);
        entry.date = DateTextToNum(text, 2);
        book.GetText("KCS", text);
        entry.amount = StrToReal(StripChar('B', ' ', text));
        book.GetText("VS", entry.variableSymbol);
        return true;
    };
    InvoiceMonthWorkCalls.cashBookHasEntry = [](int cashDesk, std::int32_t number) {
        TCashBookFile book;
        return book.Present() && FindCashBookRecord(book, cashDesk, number);
    };
    InvoiceMonthWorkCalls.cashBookNextNumber = [](int cashDesk) {
        TCashBookFile book;
        book.CashDesk = cashDesk;
        return book.NextDocumentNumber();
    };
    InvoiceMonthWorkCalls.cashDocumentsNumberedBySlip = CashDocumentsBySource;
    InvoiceMonthWorkCalls.writeInvoiceCashEntry = WriteInvoiceCashDocument;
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
    DocumentLineCalls.documentCashEntryExists = DocumentNumberHasCashEntry;
}

}  // namespace kavlen
