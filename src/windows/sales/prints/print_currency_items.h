#pragma once
// The items of an invoice printed in another currency, repriced into it, in
// their list window captioned "EUR": the user gives a price to every item
// that has none before the print goes on. Items are only edited there (new
// items and deletions are not offered) and only in the print's own copy of
// the list; nothing is written back to the document file.

namespace kavlen {

struct InvoiceHeaderRecord;
class TSeznamPOL;

// Program-wide switch set by the caller: check the repriced items' prices
// when an invoice is printed in another currency.
extern bool PrintCurrencyPriceCheck;

// Runs the window over the items, again after every close while an item
// is without a price.
void RunPrintCurrencyItemWindow(const InvoiceHeaderRecord& header, TSeznamPOL& items);

}  // namespace kavlen
