#pragma once
// Test support: an item of the open price list put into a sales promotion
// that runs today.

#include <cstdint>
#include <string_view>

#include "base/numbers/date_num.h"
#include "core/program/item_keys.h"
#include "partners/prices/price_list.h"

namespace kavlen::testing {

// Item itemText (as typed) of the price list gets promotion 1..4 from
// yesterday to tomorrow.
inline void PutInPromotionToday(TPriceList& list, std::string_view itemText, int promotion) {
    list.LockWhole();
    list.ReadItem(ItemKeyText(TextToItemKey(itemText, ItemKeyType())));
    list.Record.promotion = static_cast<std::uint8_t>(promotion);
    list.Record.promotionStart = static_cast<std::uint16_t>(TodayNum() - 1);
    list.Record.promotionEnd = static_cast<std::uint16_t>(TodayNum() + 1);
    list.Store(&list.Record, list.Found);
    list.UnlockWhole();
}

}  // namespace kavlen::testing
