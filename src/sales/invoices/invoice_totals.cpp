/*
 * Turns a VAT recapitulation into an invoice total and recomputes totals to compare or preview
 * them. ApplyTotal hands the recapitulation to an interchangeable routine. Recalculations from
 * items work on a header copy unless the caller passes the same record twice. Functions that open
 * CurrentItems close it again before returning, so the list is usable only in between.
 */
#include "sales/invoices/invoice_totals.h"

#include <cstring>

#include "base/numbers/date_num.h"
#include "core/program/site_rules.h"
#include "core/program/site_switches.h"
#include "core/program/working_period.h"
#include "partners/partner_register.h"
#include "sales/invoices/invoice_doc.h"

namespace kavlen {

namespace {

// Shifts to 1-based positions: values[0] lands in a[1], values[6] in a[7], and a[0] stays zero.
RecapArray RecapOf(const Real48 (&values)[7]) {
    RecapArray a{};
    for (int k = 1; k <= 7; ++k) a[static_cast<std::size_t>(k)] = values[k - 1];
    return a;
}

}  // namespace

std::uint16_t InvoiceFlagDefault() {
    return ForeignInvoicesRoundedOrdinarily() ? 0x0208 : 0x0210;
}

void ApplyTotal(InvoiceHeaderRecord& header, TotalRoutine routine, bool pricesWithVat) {
    InvoiceHeaderRecord copy = header;
    RecalcInvoiceVatRecap(copy, pricesWithVat);
    RecapArray bases = RecapOf(copy.bases), vats = RecapOf(copy.vats);
    double total = header.total;
    routine(bases, vats, total, copy.flags, copy.vatPeriod);
    header.total = total;
}

// Ignores the incoming total and rounds once, after summing, so the positions' fractions are not
// lost singly.
void UnroundedTotal(RecapArray& bases, RecapArray& vats, double& total, std::uint16_t, int) {
    long double sum = 0;
    for (int k = 1; k <= 7; ++k) sum += bases[static_cast<std::size_t>(k)];
    sum += vats[1] + vats[4] + vats[5] + vats[7];
    total = static_cast<double>(RoundMoney(sum));
}

void RecalcIntoCopy(const InvoiceHeaderRecord& header, InvoiceHeaderRecord& copy,
                    InvoiceListEntry* entry, const TSeznamPOL& items) {
    // Header and copy may be the same record; the recalculation then happens in place.
    if (&copy != &header) copy = header;
    const std::uint8_t desk = copy.currencyOrDesk;
    // 255 stands here only during the recalculation; the saved value returns below, as do the
    // entry's flags.
    copy.currencyOrDesk = 255;
    copy.flags = InvoiceFlagDefault();
    const std::uint16_t entryFlags = entry ? entry->flags : 0;
    RecalcInvoiceHeader(copy, entry, items);
    if (entry) entry->flags = entryFlags;
    copy.currencyOrDesk = desk;
}

double RecomputedInvoiceTotal(const InvoiceHeaderRecord& header) {
    OpenInvoiceItems(header);
    InvoiceHeaderRecord copy{};
    RecalcIntoCopy(header, copy, nullptr, *CurrentItems);
    CloseInvoiceItems();
    return copy.total.ToDouble();
}

bool InvoiceTotalMatches(const InvoiceHeaderRecord& header, const TSeznamPOL& items) {
    InvoiceHeaderRecord copy = header;
    InvoiceVatRecap(items, copy);
    ApplyTotal(copy, RoundDocumentTotal, false);
    const long double difference =
        static_cast<long double>(header.total) - static_cast<long double>(copy.total);
    // Both ends count as a match: 100 against 101 passes, 100 against 101.01 does not.
    return difference <= 1 && difference >= -1;
}

void DocumentAsInvoiceHeader(const DocumentRecord& document, InvoiceHeaderRecord& header,
                             bool keepCodes) {
    header = InvoiceHeaderRecord{};
    header.partner = document.firm;
    header.customerName.Assign(PartnerName(document.firm), true);
    header.links[0] = document.number;
    // Month times 100 plus two-digit year: March 2026 gives 326.
    header.vatPeriod =
        static_cast<std::uint16_t>(WorkingPeriod.Month * 100 + WorkingPeriod.Year % 100);
    header.vatKindOverride = keepCodes ? 255 : 0;
    header.ownItems = -1;
    // A dayMonth of 1503 splits into 15 and 3; the year comes from the working period, not the
    // document.
    header.issueDate = EncodeDateNum(static_cast<std::uint16_t>(document.dayMonth / 100),
                                     static_cast<std::uint16_t>(document.dayMonth % 100),
                                     static_cast<std::uint16_t>(WorkingPeriod.Year));
    OpenInvoiceItems(header);
    CurrentItems->ReceivablesAccount = 0;
    CurrentItems->RevenueAccount = 0;
    // Must precede the recapitulation, which then receives items whose sale price equals their
    // unit price.
    for (TInvoiceLine& item : CurrentItems->Items) item.record.salePrice = item.record.unitPrice;
    InvoiceVatRecap(*CurrentItems, header);
    ApplyTotal(header, UnroundedTotal,
               (static_cast<std::uint16_t>(document.flags) & kDocPricesWithVat) != 0);
    CloseInvoiceItems();
}

}  // namespace kavlen
