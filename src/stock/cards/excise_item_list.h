#pragma once
// The program-wide excise-duty item list that the stock windows keep open
// while they run, so that each line can say whether its item is an excise
// product ('*' before the card in the card list).

#include <cstdint>
#include <string_view>

namespace kavlen {

// Opens the list when excise evidence is on and it is not open yet; opening
// it twice keeps the first.
void OpenExciseItems();
void CloseExciseItems();
bool ExciseItemsOpen();
// True when the list is open and the item of the warehouse (ZZSSS) has an
// active excise record.
bool HasExciseItem(std::int32_t warehouse, std::string_view storedItem);

}  // namespace kavlen
