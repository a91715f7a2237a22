// Stock cards for the cash-desk tests of the shell, kept apart from the main
// window's entries (whose names the card file's routines share).

#include <string>
#include <string_view>

#include "core/program/item_keys.h"
#include "core/program/working_period.h"
#include "stock/posting/stock_card_file.h"

namespace kavlen::testing {

// One live card in the warehouse's card file of the working month, with the
// balance and the average price given.
bool WriteStockCard(std::string_view warehouse, std::string_view item, std::string_view name,
                    double quantity, double price, int vatCode) {
    if (!StockCardFileExists(warehouse, WorkingPeriod.MonthText, WorkingPeriod.YearText2))
        CreateStockCardFile(warehouse, WorkingPeriod.MonthText, WorkingPeriod.YearText2);
    TStockCardFile file;
    if (!file.InitKeyed(warehouse, WorkingPeriod.MonthText, WorkingPeriod.YearText2)) return false;
    StockCardRecord card{};
    card.item = TextToItemKey(item, ItemKeyType());
    card.name = std::string(name);
    card.flags = 1;
    card.unit = 1;
    card.vatCode = static_cast<std::uint8_t>(vatCode);
    card.balanceQuantity = quantity;
    card.balanceValue = quantity * price;
    card.averagePrice = price;
    // The stock the month opened with: no line of the month stands behind it.
    card.monthOpeningQuantity = quantity;
    card.monthOpeningValue = quantity * price;
    file.InsertOrUpdate(&card);
    file.Done();
    return true;
}

}  // namespace kavlen::testing
