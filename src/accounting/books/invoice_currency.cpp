/*
 * Tells whether an invoice is in a foreign currency and gives its recomputed header and its short
 * currency code, leaving the header passed in unchanged.
 */
#include "accounting/books/invoice_currency.h"

#include "base/text/text_routines.h"
#include "codelists/accounting/accounting_tables.h"
#include "core/program/business_predicates.h"
#include "sales/invoices/invoice_items.h"
#include "sales/invoices/invoice_totals.h"
#include "stock/documents/document_arithmetic.h"

namespace kavlen {

bool IsForeignCurrencyInvoice(const InvoiceHeaderRecord& header) {
    return BusinessConfig.foreignCurrencyInvoices && InForeignCurrency(header.flags);
}

InvoiceHeaderRecord InvoiceInItsCurrency(const InvoiceHeaderRecord& header, const TSeznamPOL& items,
                                         bool withVat) {
    const RoundedVatRecap saved = RoundedRecap;
    InvoiceHeaderRecord copy{};
    // Item totals are built into the copy first, since the recapitulation is then made from that
    // copy.
    RecalcIntoCopy(header, copy, nullptr, items);
    RecalcInvoiceVatRecap(copy, withVat);
    RoundedRecap = saved;
    return copy;
}

std::string ForeignCurrencyCode(const InvoiceHeaderRecord& header) {
    const std::string code = IsCashLikePayment(header.paymentForm)
                                 ? StripChar('L', ' ', CashDeskCurrency(header.currencyOrDesk))
                                 : IntToStrPlain(header.currencyOrDesk);
    // Cut only after the blanks are stripped: " EUR" gives "EU", and the number 123 would give
    // "12".
    return code.substr(0, 2);
}

}  // namespace kavlen
