#pragma once
// Invoice totals: a VAT recapitulation turned into a total, an invoice's
// total recomputed from its items without touching the stored invoice, the
// test whether a stored total still matches, and a stock document dressed as
// an invoice header for the invoice machinery's VAT recapitulation.

#include <cstdint>

#include "core/program/document_record.h"
#include "core/program/invoice_header_record.h"
#include "sales/invoices/invoice_items.h"
#include "sales/invoices/invoice_list.h"
#include "stock/documents/document_arithmetic.h"

namespace kavlen {

using TotalRoutine = void (*)(RecapArray& bases, RecapArray& vats, double& total,
                              std::uint16_t flags, int period);

// The flag word with which RecalcIntoCopy recomputes: 0x0210 (foreign
// currency, two decimals), 0x0208 (whole units) at site "476".
std::uint16_t InvoiceFlagDefault();

// A new total into offset 122: the total discounts applied to a copy of the
// recapitulation, then the routine. Nothing else of the header changes.
void ApplyTotal(InvoiceHeaderRecord& header, TotalRoutine routine, bool pricesWithVat);
// All bases and the VAT of positions 1, 4, 5 and 7, to 2 decimals.
void UnroundedTotal(RecapArray& bases, RecapArray& vats, double& total, std::uint16_t flags,
                    int period);
void RecalcIntoCopy(const InvoiceHeaderRecord& header, InvoiceHeaderRecord& copy,
                    InvoiceListEntry* entry, const TSeznamPOL& items);
double RecomputedInvoiceTotal(const InvoiceHeaderRecord& header);
// The stored total and the items' total differ by at most 1.
bool InvoiceTotalMatches(const InvoiceHeaderRecord& header, const TSeznamPOL& items);
void DocumentAsInvoiceHeader(const DocumentRecord& document, InvoiceHeaderRecord& header,
                             bool keepCodes);

}  // namespace kavlen
