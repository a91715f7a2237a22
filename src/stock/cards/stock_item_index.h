#pragma once
// The month's all-warehouse item index KVM-IND.M<mm> (card_indexes.h holds
// the file): opened as the program-wide ItemIndex, built first from the
// stock cards of every warehouse when the month has none.
//
// The index file holds at most 65,534 records (the indexed file's limit):
// a build collects every live card up to that many and tells how many cards
// it had to leave out. A failed open leaves no index object behind and the
// card file as it was.

#include <cstdint>

namespace kavlen {

class TItemIndexFile;

// Opens the index (in name order with byName), building it when missing;
// nothing at site "220" or when it is open already.
void OpenStockItemIndex(bool byName);
// Fills a newly created index file from every warehouse's cards; the number
// of live cards left out beyond the limit comes back.
std::int32_t BuildStockItemIndex(TItemIndexFile& index);
// Closes the program-wide index.
void CloseStockItemIndex();

}  // namespace kavlen
