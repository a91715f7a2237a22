#include "stock/movement_type_link.h"

#include "app/core/document_record.h"

namespace kavlen {

std::function<int(int type)> MovementCharacteristicHook;
std::function<long double(const DocumentRecord& line)> LineStockQuantityHook;
std::function<std::optional<ExchangeRate>(const InvoiceHeaderRecord& invoice)> InvoiceExchangeRateHook;

int MovementCharacteristic(int type) { return MovementCharacteristicHook ? MovementCharacteristicHook(type) : 0; }

long double StockQuantityOfLine(const DocumentRecord& line) {
    if (LineStockQuantityHook) return LineStockQuantityHook(line);
    return line.quantity;
}

std::optional<ExchangeRate> ExchangeRateOfInvoice(const InvoiceHeaderRecord& invoice) {
    if (InvoiceExchangeRateHook) return InvoiceExchangeRateHook(invoice);
    return std::nullopt;
}

}  // namespace kavlen
