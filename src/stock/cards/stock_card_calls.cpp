/*
 * Fills the revenue accounts' hook with the stock cards' own lookup, so that code can ask for an
 * item's material group without depending on the cards.
 */
#include "stock/cards/stock_card_calls.h"

#include <string_view>

#include "codelists/accounting/revenue_accounts.h"
#include "core/program/item_keys.h"
#include "core/program/working_period.h"
#include "stock/cards/card_lookups.h"
#include "stock/posting/card_indexes.h"
#include "stock/posting/stock_card_file.h"

namespace kavlen {

void InstallStockCardCalls() {
    RevenueAccountCalls.materialGroupOf = [](std::string_view item, std::string_view code) {
        return CardMaterialGroupOf(item, code);
    };
}

}  // namespace kavlen
