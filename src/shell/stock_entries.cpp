/*
 * Installs the stock layer's posting calls and card hooks, then copies four card entries out of
 * one StockCardCalls value into the shell's globals.
 */
#include "shell/stock_entries.h"

#include "shell/agenda_entries.h"
#include "stock/posting/posting_intent.h"
#include "stock/cards/stock_card_calls.h"

namespace kavlen {

void InstallStockEntries() {
    InstallPostingCalls();
    InstallStockCardHooks();
    StockCardCalls calls = MakeStockCardCalls();
    CloseCardFile = calls.closeCardFile;
    CloseCardFileAndDropNameIndexes = calls.closeCardFileAndDropNameIndexes;
    DeleteItemIndexFiles = calls.deleteItemIndexFiles;
    CreateCardFileOfWarehouse = calls.createCardFileOfWarehouse;
}

}  // namespace kavlen
