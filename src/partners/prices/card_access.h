#pragma once
// The stock cards as the suppliers' goods read them. The cards belong to the
// stock side, above this module; start-up installs the call.

#include <functional>
#include <string_view>

#include "base/numbers/stock_card_record.h"

namespace kavlen {

// Extension point: the stock cards (stock/, above partners/) read for the supplier goods.
struct CardAccessCallTable {
    // The card of an item (text as displayed) in warehouse ZZSSS for the
    // period given by its month and two-digit year texts; false when the card
    // file or the card is missing.
    std::function<bool(int warehouse, std::string_view item, std::string_view month,
                       std::string_view year, StockCardRecord& card)>
        readCard;
};
extern CardAccessCallTable CardAccessCalls;

}  // namespace kavlen
