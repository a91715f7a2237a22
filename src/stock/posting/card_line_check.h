#pragma once
// Do a warehouse's cards agree with the month's document lines? Every live
// stock line (document_walk.h) must be in its card's month chain exactly
// once, the card's tail must end its chain, and each card must equal the
// serial replay of its movements (card_recalculation.h): balance quantity, receipts value,
// average price and balance value, to 0.005. Read only; the consistency test
// lists what it finds, and the recalculation from the lines mends it.

#include <string>
#include <vector>

namespace kavlen {

class TStockCardFile;
class TDocumentFile;

// The differences as texts (file code page) naming the document, record and
// item; empty when the cards agree. `cards` is opened for keyed access.
std::vector<std::string> CardLineDifferences(TStockCardFile& cards, TDocumentFile& documents);

}  // namespace kavlen
