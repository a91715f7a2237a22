#pragma once
// "Konverze .DBF" of the stock-card list: the cards of the current warehouse
// with their month figures and sale price levels as a dBase table, and the
// barcode bridge TKody that gives each item its barcode.

#include <map>
#include <string>
#include <string_view>

namespace kavlen {

// The active barcodes of the current warehouse by item-key text; the first
// code of an item stands, a later one is reported as a duplicate.
class TKody {
public:
    TKody();
    // The item's barcode, or "0000000000000".
    std::string KodOf(std::string_view itemText) const;

private:
    std::map<std::string, std::string, std::less<>> codes_;
};

void ExportCardsDbf();

}  // namespace kavlen
