#pragma once
// The line of a stock item in the stock lists (card list, goods offer): mark,
// item code, the name when the station shows names, the price when asked,
// and the balance; without names and with a blocking list, the balance, the
// quantity blocked by the item's cards and what is free.

#include <cstdint>
#include <string>

#include "base/stock_card_record.h"

namespace kavlen {

class TBloKarty;

// 11 characters: the amount with 2 decimals, blanks when it is exactly 0.
std::string AmountOrBlank(double amount);

std::string StockListLine(const StockCardRecord& card, int nameWidth, bool showPrice, char separator,
                          std::int32_t warehouse, TBloKarty* blocking);

}  // namespace kavlen
