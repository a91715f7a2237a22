/*
 * Fills a PurchaseCashEntry either from a record already in a desk's cash book or from a cash
 * document written just now.
 */
#include "accounting/books/purchase_cash_entries.h"

#include <string>

#include "accounting/books/cash_book.h"
#include "accounting/books/cash_documents.h"
#include "base/numbers/real48.h"
#include "base/text/text_routines.h"
#include "codelists/accounting/accounting_tables.h"

namespace kavlen {

bool FindPurchaseCashEntry(int desk, std::int32_t number, PurchaseCashEntry& entry) {
    TCashBookFile book;
    // Presence is tested before the search, and a miss leaves the caller's entry untouched.
    if (!book.Present() || !FindCashBookRecord(book, desk, number)) return false;
    std::string text;
    entry.number = number;
    book.GetText("DATUM", text);
    entry.date = DateTextToNum(text, 2);
    book.GetText("KCS", text);
    entry.amount = StrToReal(StripChar('B', ' ', text));
    entry.firm = static_cast<std::int16_t>(RdaIntField(book, "CIF"));
    return true;
}

bool CreatePurchaseCashEntry(int desk, const DocumentRecord& header, double total,
                             PurchaseCashEntry& entry) {
    std::int32_t number = 0;
    // The writer hands back the number it gave the document. The entry is filled only after it
    // succeeds, from the same header and total, without reading the book again.
    if (!WriteReceiptCashDocument(desk, header, total, number)) return false;
    entry.number = number;
    entry.date = ReceiptDate(header);
    entry.amount = total;
    entry.firm = header.firm;
    return true;
}

}  // namespace kavlen
