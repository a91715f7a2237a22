// Card files for the document agenda's main-window tests, kept apart from
// the main window's entries (whose names the card file's routines share).

#include <string>

#include "app/core/item_keys.h"
#include "app/core/working_period.h"
#include "stock/stock_card_file.h"

namespace kavlen::testing {

// One live card of item 100 in the warehouse's card file of the month.
void WriteCardValues(const std::string& code, const std::string& month, double closing, double opening) {
    CreateStockCardFile(code, month, WorkingPeriod.YearText2);
    TStockCardFile file;
    if (!file.InitKeyed(code, month, WorkingPeriod.YearText2)) return;
    StockCardRecord card{};
    card.item = TextToItemKey("100", ItemKeyType());
    card.flags = 1;
    card.balanceValue = closing;
    card.monthOpeningValue = opening;
    file.InsertOrUpdate(&card);
    file.Done();
}

}  // namespace kavlen::testing
