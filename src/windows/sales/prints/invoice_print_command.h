#pragma once
// The print command of the invoice agenda (204, 802) on the open invoice:
// asks the print currency, the packaging return and the foreign-currency
// print, builds and checks the items, registers a cash-like invoice with EET
// once before the first copy, prints the copies through TInvoicePrint
// (invoice_print.h) and marks the invoice printed.
//
//     PrintInvoiceDocument(invoice, false);

namespace kavlen {

class TInvoiceDoc;

// The print command (204, 802) on the open invoice object.
void PrintInvoiceDocument(TInvoiceDoc& invoice, bool accountingRecap);

}  // namespace kavlen
