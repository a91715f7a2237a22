#pragma once
// The line of a stock item in the stock lists (card list, goods offer): mark,
// item code, the name when the station shows names, the price when asked,
// and the balance; without names and with a blocking list, the balance, the
// quantity blocked by the item's cards and what is free.

#include <cstdint>
#include <string>

#include "base/numbers/stock_card_record.h"

namespace kavlen {

class TBloKarty;
struct PriceListRecord;

// 11 characters: the amount with 2 decimals, blanks when it is exactly 0.
std::string AmountOrBlank(double amount);

// `priceItem`: the item's price-list record (zeros when the price list has
// none) in a list whose heading carries the recipe column of the site
// (ItemKeyConfig.fiveBlankColumn); there a recipe marks the line with icon 6
// and the column shows recipe number x 10 + the recipe year's last digit.
// Null in lists without that column.
std::string StockListLine(const StockCardRecord& card, int nameWidth, bool showPrice,
                          char separator, std::int32_t warehouse, TBloKarty* blocking,
                          const PriceListRecord* priceItem = nullptr);

}  // namespace kavlen
