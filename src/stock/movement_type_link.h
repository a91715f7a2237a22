#pragma once
// What the stock documents ask of the movement types: the characteristic of
// a type and the stock quantity of a line. The code-list layer answers
// through these entries; unset, a type has characteristic 0, a line's
// stock quantity is its quantity and an invoice has no exchange rate.

#include <functional>
#include <optional>

#include "base/exchange_rate.h"

namespace kavlen {

struct DocumentRecord;
struct InvoiceHeaderRecord;

extern std::function<int(int type)> MovementCharacteristicHook;
extern std::function<long double(const DocumentRecord& line)> LineStockQuantityHook;
// The exchange rate of an invoice in a foreign currency; none converts nothing.
extern std::function<std::optional<ExchangeRate>(const InvoiceHeaderRecord& invoice)> InvoiceExchangeRateHook;

int MovementCharacteristic(int type);
long double StockQuantityOfLine(const DocumentRecord& line);
std::optional<ExchangeRate> ExchangeRateOfInvoice(const InvoiceHeaderRecord& invoice);

}  // namespace kavlen
