#pragma once
// The hooks that lower subsystems left for the stock cards, filled at start-up.

namespace kavlen {

// The material group of an item, the card name of the performance links, the
// label printer's open card file, and the card files of the warehouse list.
void InstallStockCardCalls();

}  // namespace kavlen
