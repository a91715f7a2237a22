// The stock cards as the lines tests of the shell see them, apart from the
// shell's entries (whose names the card file's own functions share).

#include <string>
#include <string_view>

#include "app/core/item_keys.h"
#include "app/core/working_period.h"
#include "base/stock_card_record.h"
#include "stock/stock_card_file.h"

namespace kavlen::testing {

void CreateWarehouseCards(std::string_view warehouse) {
    CreateStockCardFile(warehouse, WorkingPeriod.MonthText, WorkingPeriod.YearText2);
}

bool StoredCard(std::string_view warehouse, std::string_view itemText, StockCardRecord& card) {
    TStockCardFile cards;
    if (!cards.InitKeyed(warehouse, WorkingPeriod.MonthText, WorkingPeriod.YearText2)) return false;
    cards.ReadCard(TextToItemKey(itemText, ItemKeyType()));
    card = cards.Card;
    return cards.Found;
}

void CloseProgramCardFile() { CloseCardFile(); }

}  // namespace kavlen::testing
