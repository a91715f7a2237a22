#pragma once
// Installs the entries of the stock cards (zeroing a warehouse's cards,
// dropping the warehouse indexes, closing the card file) and the hooks the
// code lists and the label printer left for the cards.

namespace kavlen {

void InstallStockEntries();

}  // namespace kavlen
