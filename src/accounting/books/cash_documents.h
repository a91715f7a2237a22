#pragma once
// Cash documents in the accounting system's cash book POK (cash_book.h) for
// money that changed hands in cash: an invoice paid in cash (kind 2, entry
// text "úhrada faktury " and the invoice number) and a receipt of a cash
// purchase (kind 1). The bound cash desk's balance in POKC is raised by the
// document's total while the balance table is open.
//
// Stations. The number is chosen, checked against the book and the document
// appended under one CashBookGuard, with the balance change inside it: two
// stations never write one number twice and never lose a balance change.
// Write order: the balance note, the POK record, the POKC balance, then (by
// the caller) the number onto the invoice's items; a stop anywhere between
// is completed by the next run (cash_balance_journal.h).

#include <cstdint>
#include <string>
#include <string_view>

#include "core/program/document_record.h"
#include "core/program/invoice_header_record.h"

namespace kavlen {

class TCashBookFile;
class TCashBalanceFile;

// Cash documents take their source's number ("Číslování pokl. dokladů:" "dle prodejky").
bool CashDocumentsBySource();
// The given number when above 0, else the source's own number when cash
// documents are numbered by their source, else the book's next number.
std::int32_t ChooseDocumentNumber(TCashBookFile& book, std::int32_t source, std::int32_t given);
// Chooses into book.DocumentNumber; false after the box when the number exists.
bool AssignDocumentNumber(TCashBookFile& book, std::int32_t source, std::int32_t given);
// Appends one cash document with book.DocumentNumber; the balance when given.
// A foreign-currency document carries its rate (0: a home-currency one).
void WriteCashEntry(TCashBookFile& book, TCashBalanceFile* balance, int kind, double amount,
                    std::int32_t account, std::string_view variableSymbol,
                    const InvoiceHeaderRecord& source, double foreignRate = 0);

// The invoice's cash document; false after the box when it is refused.
bool InvoiceToCashBook(TCashBookFile& book, TCashBalanceFile* balance,
                       const InvoiceHeaderRecord& header, std::int32_t given);
// A cash purchase's receipt (header of the invoice layout); false after the box.
bool ReceiptToCashBook(TCashBookFile& book, const InvoiceHeaderRecord& header, std::int32_t account,
                       std::int32_t given);

// The cash purchase's voucher: a receipt's cash document of its total at the
// desk, the next free number; false after the message when none was made.
bool WriteReceiptCashDocument(int desk, const DocumentRecord& header, double total,
                              std::int32_t& number);
// The document's date (its DDMM in the working year).
std::uint16_t ReceiptDate(const DocumentRecord& header);

// The invoice window's cash transfer of one invoice: the created number, 0 when none.
std::int32_t WriteInvoiceCashDocument(const InvoiceHeaderRecord& header, std::int32_t number);
// The link test's repair of a missing cash document: the same document,
// the cash desk's balance left as it stands.
std::int32_t RepairInvoiceCashDocument(const InvoiceHeaderRecord& header, std::int32_t number);

}  // namespace kavlen
