#pragma once
// What the hand-over writes of an invoice in a foreign currency: whether it
// is one, its total and recapitulation in its own currency, and the currency
// code KOF and the posting table take.

#include <string>

#include "core/program/invoice_header_record.h"

namespace kavlen {

class TSeznamPOL;

// Foreign-currency items are on ([Global] FAKTURY CIZIMENA) and the invoice
// carries the foreign-currency flag.
bool IsForeignCurrencyInvoice(const InvoiceHeaderRecord& header);
// The invoice recomputed from its items in its currency, its recapitulation
// with the prices-with-VAT flag given; the program-wide rounded
// recapitulation is left as it was.
InvoiceHeaderRecord InvoiceInItsCurrency(const InvoiceHeaderRecord& header, const TSeznamPOL& items,
                                         bool withVat);
// Payment forms 1 and 3: the currency code of the invoice's cash desk,
// leading blanks removed; else the cash-desk byte as a number; at most 2.
std::string ForeignCurrencyCode(const InvoiceHeaderRecord& header);

}  // namespace kavlen
