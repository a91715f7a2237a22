// Card files for the stock-card agenda's main-window tests, kept apart from
// the main window's entries (whose names the card file's routines share).

#include <string>
#include <utility>
#include <vector>

#include "core/program/item_keys.h"
#include "core/program/working_period.h"
#include "stock/posting/stock_card_file.h"

namespace kavlen::testing {

// Live cards (item number, name) in the warehouse's card file of the month.
void WriteWarehouseCards(const std::string& code,
                         const std::vector<std::pair<std::string, std::string>>& items) {
    CreateStockCardFile(code, WorkingPeriod.MonthText, WorkingPeriod.YearText2);
    TStockCardFile file;
    if (!file.InitKeyed(code, WorkingPeriod.MonthText, WorkingPeriod.YearText2)) return;
    for (const auto& [number, name] : items) {
        StockCardRecord card{};
        card.item = TextToItemKey(number, ItemKeyType());
        card.name = name;
        card.flags = 1;
        card.tail = -1;
        for (int m = 0; m < 12; ++m) card.monthLinks[m] = -1;
        file.InsertOrUpdate(&card);
    }
    file.Done();
}

}  // namespace kavlen::testing
