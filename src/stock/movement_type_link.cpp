/*
 * Forwards questions about movement types and line quantities to the code-list layer, and exchange
 * rates to a replaceable hook.
 */
#include "stock/movement_type_link.h"

#include "app/core/document_record.h"
#include "codelists/movement_types.h"

namespace kavlen {

std::function<std::optional<ExchangeRate>(const InvoiceHeaderRecord& invoice)> InvoiceExchangeRateHook;

int MovementCharacteristic(int type) { return SeznamDP != nullptr ? SeznamDP->CharacteristicOf(type) : 0; }

long double StockQuantityOfLine(const DocumentRecord& line) { return LineStockQuantity(line); }

std::optional<ExchangeRate> ExchangeRateOfInvoice(const InvoiceHeaderRecord& invoice) {
    // Calling an empty std::function would throw, so an unset hook yields no rate.
    if (InvoiceExchangeRateHook) return InvoiceExchangeRateHook(invoice);
    return std::nullopt;
}

}  // namespace kavlen
