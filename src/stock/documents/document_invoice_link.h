#pragma once
// The issued invoice of a stock document (characteristic 4), as the document
// agenda sees it. The invoices themselves belong to the sales agenda, which
// this folder may not call: start-up installs each entry; an empty entry
// means "no invoice agenda" (the list opens, nothing is attached, nothing is
// held, printed or found, updates do nothing).
//
//     AttachedInvoice a{.number = 0, .deliveryNote = 57, .firm = 12};
//     if (DocumentInvoiceCalls.attach && DocumentInvoiceCalls.attach(a)) ...  // a.number now set
//
// Stations. An invoice being worked on carries its in-use mark in the yearly
// index: `attach` leaves it on the attached invoice, `release` takes it off;
// `heldElsewhere` asks whether another station holds it.

#include <cstdint>
#include <functional>
#include <string_view>

#include "core/program/document_record.h"
#include "core/program/invoice_header_record.h"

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

struct DocumentInvoiceCallTable {
    // The month's invoice list for the agenda; false when unusable.
    std::function<bool(std::string_view month)> useInvoiceList;
    // The proposal for field 4: the type's series, else the year's highest
    // + 1; numbers used in the year skipped. account gets the series' account.
    std::function<std::int32_t(int movementType, std::int32_t& account)> proposeNumber;
    // Field 4 left with characteristic 4; false refuses (its own messages).
    std::function<bool(AttachedInvoice& invoice)> attach;
    // In-use mark of an invoice.
    std::function<bool(std::int32_t number)> lock;
    std::function<void(std::int32_t number)> release;
    std::function<bool(std::int32_t number)> heldElsewhere;
    // Printed (flag 0x1000) in this month's list.
    std::function<bool(std::int32_t number)> printed;
    // The invoice follow-up of a header taken in (UpdateInvoiceFromDocument):
    // an accepted edit moves the invoice from oldNumber to the header's
    // number; a refused one deletes an invoice left without documents.
    std::function<void(const DocumentRecord& header, bool accepted, bool isEdit,
                       std::int32_t oldNumber)>
        update;
    // After the lines window of an issued-invoice document: the document
    // added to or removed from its invoice (empty), the invoice recalculated;
    // an invoice left without documents deleted after "Zrušit též fakturu"
    // (without asking when createdHere), else the invoice grid opened.
    std::function<void(const DocumentRecord& header, bool empty, bool isNew, bool createdHere)>
        afterLines;
    // 212: the VAT recapitulation of a received invoice's document.
    std::function<void(const DocumentRecord& header)> vatRecap;
    // The cash-book check of an invoice of the month (1 or 3: its cash
    // document exists, so the document number stays); 0 when unknown.
    std::function<int(std::int32_t number)> cashEntryState;
    // The document was entered at another cash desk (cashier mode).
    std::function<bool(const DocumentRecord& header)> otherCashDesk;
    // The station's work on a document's invoice is over: the header dialog
    // closed with no lines window to follow, or the lines window closed
    // (sales/invoices/document_invoice_intent.h).
    std::function<void()> endWork;
    // The discount of the whole invoice (per cent) set and the invoice
    // recalculated: an issue made from a customer order carries the order's.
    std::function<void(std::int32_t number, double percent)> setDiscount;
    // The header of an invoice of the month, a new invoice's header when the
    // month has none of that number; false, and the header as it was, while
    // no invoice list is in use.
    std::function<bool(std::int32_t number, InvoiceHeaderRecord& header)> header;
};
extern DocumentInvoiceCallTable DocumentInvoiceCalls;

// "Faktura je zabrána jinou stanicí" when a document's invoice is held at
// another station, "Oprava zakázána,\rfaktura NNNNNN již vytištěna." when it
// is printed and printed invoices are blocked. True when the document may be
// edited.
bool DocumentInvoiceEditable(const DocumentRecord& header);

// The invoice the header dialog created or attached last (its in-use mark is
// released by the dialog's end or by the list's take-in).
extern AttachedInvoice DialogInvoice;

}  // namespace kavlen
