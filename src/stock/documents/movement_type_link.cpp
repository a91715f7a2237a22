/*
 * Passes questions from the stock documents on to the code lists. A movement-type list that is not
 * loaded gives characteristic 0, and an invoice without a rate gives an empty optional instead of
 * a null pointer.
 */
#include "stock/documents/movement_type_link.h"

#include "codelists/accounting/currencies.h"
#include "codelists/own_lists/movement_types.h"
#include "core/program/document_record.h"

namespace kavlen {

int MovementCharacteristic(int type) {
    return SeznamDP != nullptr ? SeznamDP->CharacteristicOf(type) : 0;
}

long double StockQuantityOfLine(const DocumentRecord& line) {
    return LineStockQuantity(line);
}

std::optional<ExchangeRate> ExchangeRateOfInvoice(const InvoiceHeaderRecord& invoice) {
    const std::unique_ptr<ExchangeRate> rate = InvoiceExchangeRate(invoice);
    if (!rate) return std::nullopt;
    return *rate;
}

}  // namespace kavlen
