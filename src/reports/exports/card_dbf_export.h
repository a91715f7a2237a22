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

// The name the file dialog proposes: "<export folder>\Karty sklad ZZSSS
// <month> <year>.DBF" (file code page). Command 713
// (windows/reports/exports/dbf_export_commands.h) asks, then writes.
std::string CardTableProposedName(const std::string& warehouse);
// The cards of a warehouse's working month (with zero balances or not) as the
// table `name` (screen text), texts in DBF coding 0-4; the table is put in
// place only when whole. False when it was not.
bool WriteCardTable(const std::string& warehouse, const std::string& name, int coding,
                    bool withZero);

}  // namespace kavlen
