#pragma once
// The stock cards' calls for the main window's entries and the hooks that
// lower subsystems left for the cards. The entries of the main window carry
// the same names as the calls, so start-up takes them from here.

#include <functional>
#include <string>

namespace kavlen {

struct StockCardCalls {
    std::function<void()> closeCardFile;
    std::function<void()> closeCardFileAndDropNameIndexes;  // with "Index sdílen, nelze zrušit"
    std::function<void()> deleteItemIndexFiles;
    std::function<void(int warehouse, const std::string& month, const std::string& year)>
        createCardFileOfWarehouse;
};
StockCardCalls MakeStockCardCalls();

// The material group of an item, the card name of the performance links, the
// label printer's open card file, and the card files of the warehouse list.
void InstallStockCardHooks();

}  // namespace kavlen
