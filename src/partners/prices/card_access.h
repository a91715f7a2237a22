#pragma once
// The stock cards as the partners' agendas read them (the suppliers' goods,
// the promotions, the price list to Excel). The cards belong to the stock
// side, above this module; start-up installs these calls.

#include <functional>
#include <memory>
#include <string_view>

#include "base/lookup_collection.h"
#include "base/numbers/stock_card_record.h"

namespace kavlen {

struct CardAccessCallTable {
    // The card of an item (text as displayed) in warehouse ZZSSS for the
    // period given by its month and two-digit year texts; false when the card
    // file or the card is missing.
    std::function<bool(int warehouse, std::string_view item, std::string_view month,
                       std::string_view year, StockCardRecord& card)>
        readCard;
    // Walks the live cards of the warehouse (ZZ/SSS) of the working period in
    // card order from the first whose key is not below `fromItem` (text as
    // displayed; empty: from the first card) while `visit` answers true.
    // False when the card file is missing.
    std::function<bool(std::string_view warehouse, std::string_view fromItem,
                       const std::function<bool(const StockCardRecord& card)>& visit)>
        walkCards;
    // Whether the warehouse's (ZZ/SSS) card file of the working period exists.
    std::function<bool(std::string_view warehouse)> cardFileExists;
    // The stock-item pick list (F4) over the cards of warehouse ZZSSS, whose
    // card file becomes the open one; null when it cannot be opened.
    std::function<std::unique_ptr<TLookupColl>(int warehouse)> itemPickList;
};
extern CardAccessCallTable CardAccessCalls;

class TInpStr;

// Gives an item field the stock-item pick list of the warehouse; the field
// keeps the list it has when the warehouse's cards cannot be opened.
void AttachStockItemPickList(TInpStr& field, int warehouse);

}  // namespace kavlen
