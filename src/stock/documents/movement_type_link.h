#pragma once
// What the stock documents ask of the code lists, in one place: the
// characteristic of a movement type (0 while no list is loaded), the stock
// quantity of a line, and the exchange rate of an invoice.

#include <optional>

#include "base/exchange_rate.h"

namespace kavlen {

struct DocumentRecord;
struct InvoiceHeaderRecord;

int MovementCharacteristic(int type);
long double StockQuantityOfLine(const DocumentRecord& line);
// The rate of an invoice in a foreign currency; none converts nothing.
std::optional<ExchangeRate> ExchangeRateOfInvoice(const InvoiceHeaderRecord& invoice);

}  // namespace kavlen
