#pragma once
// Attaching an issued invoice to a stock document (characteristic 4): what
// the header dialog does when field 4 is left, and the number it proposes
// there.
//
//     AttachedInvoice a{.number = 0, .deliveryNote = 57, .firm = 12};
//     if (AttachInvoiceToDocument(a)) ...   // a.number now set, its in-use mark held
//
// The steps of AttachInvoiceToDocument and the files each writes:
// 1. The month's invoice list takes in what other stations added (reads only).
// 2. A number the month does not hold: a new invoice. A number used in another
//    month of the year is refused; one the accounting system holds asks
//    first. The invoice header editor opens on an invoice prepared for the
//    document; its OK reserves the number and the take-in appends the
//    header to the invoice month file KVF01<u>.M<mm> with its index entry
//    (TSeznamFAK::Store, invoice_list.h). The invoice keeps its in-use mark.
//    A number the month holds: the invoice is checked (pro-forma, advance,
//    posted, blocked, printed, no free document slot, moved to the cash
//    book: each refused with its own message) after its in-use mark is set
//    in the yearly index; a refusal takes the mark off again.
// 3. BeginDocumentInvoice writes this station's slot of the invoice work in
//    KVF01<u>J.M<mm>, so that a station dying before the lines window
//    closes leaves the document and its invoice for the next station to put
//    in agreement (sales/invoices/document_invoice_intent.h says the order
//    of the writes and what survives a kill at each).
// The in-use mark is released by the header dialog's end or the list's
// take-in (document_list.cpp); the invoice takes the document into its list
// after the lines window (document_invoice_follow_up.h).

#include <cstdint>

namespace kavlen {

// What the header dialog's field 4 attached (characteristic 4).
struct AttachedInvoice {
    std::int32_t number = 0;  // in: typed (0 = a new one); out: the invoice's
    std::int32_t deliveryNote =
        0;                     // in: field 7; out: the invoice's, digits only (0 = keep field 7)
    std::int16_t firm = 0;     // in: field 5; out: the invoice's customer
    std::int32_t account = 0;  // in: the receivables account of the type's series
    int movementType = 0;
    std::int32_t documentNumber = 0;  // in: field 1 (its own slot on the invoice counts as free)
    bool created = false;             // out: made here through the invoice header editor
    bool inMonth = false;             // out: it was already in this month's list
};

// The invoice the header dialog created or attached last (its in-use mark is
// released by the dialog's end or by the list's take-in).
extern AttachedInvoice DialogInvoice;

// Field 4 left with characteristic 4: the steps above. False refuses (after
// its own messages) and when no invoice list is in use.
bool AttachInvoiceToDocument(AttachedInvoice& invoice);

// The proposal for field 4: the type's series, else the year's highest + 1;
// numbers used in the year skipped. account gets the series' account. 0
// while no invoice list is in use.
std::int32_t ProposeDocumentInvoiceNumber(int movementType, std::int32_t& account);

}  // namespace kavlen
