#pragma once
// The issued invoice of a stock document (characteristic 4), as the stock
// models below the invoices need it: the posting of an issue made from a
// customer order sets the order's discount on the invoice, and the lines
// list reads the invoice's header. The invoices themselves belong to the
// sales agenda, which this folder may not call: start-up installs each
// entry; an empty entry means "no invoice agenda" (no discount is set, no
// header is read).
//
//     if (DocumentInvoiceCalls.setDiscount) DocumentInvoiceCalls.setDiscount(12, 5.0);
//
// The windows of the document agenda call the invoices directly
// (windows/stock/documents/document_invoice_attach.h and
// document_invoice_follow_up.h).

#include <cstdint>
#include <functional>

#include "core/program/invoice_header_record.h"

namespace kavlen {

struct DocumentInvoiceCallTable {
    // The discount of the whole invoice (per cent) set and the invoice
    // recalculated: an issue made from a customer order carries the order's.
    std::function<void(std::int32_t number, double percent)> setDiscount;
    // The header of an invoice of the month, a new invoice's header when the
    // month has none of that number; false, and the header as it was, while
    // no invoice list is in use.
    std::function<bool(std::int32_t number, InvoiceHeaderRecord& header)> header;
};
extern DocumentInvoiceCallTable DocumentInvoiceCalls;

}  // namespace kavlen
