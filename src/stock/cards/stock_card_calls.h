#pragma once
// The hooks that lower subsystems left for the stock cards, filled at start-up.

#include <string>

namespace kavlen {

struct StockCardRecord;

// The material group of an item, the card name of the performance links
// and the label printer's open card file.
void InstallStockCardCalls();

// The label printer's barcode text of a card without an EAN prefix: the
// extension's text, or else the item's own code.
void LabelItemBarcode(const StockCardRecord& card, std::string& text);

}  // namespace kavlen
