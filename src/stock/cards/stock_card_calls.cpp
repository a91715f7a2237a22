#include "stock/cards/stock_card_calls.h"

#include <string_view>

#include "codelists/accounting/performance_links.h"
#include "codelists/accounting/revenue_accounts.h"
#include "codelists/own_lists/warehouses.h"
#include "core/program/working_period.h"
#include "print/forms/label_printer.h"
#include "stock/cards/card_lookups.h"
#include "stock/posting/card_indexes.h"
#include "stock/posting/stock_card_file.h"

namespace kavlen {

void InstallStockCardCalls() {
    RevenueAccountCalls.materialGroupOf = [](std::string_view item, std::string_view code) {
        return CardMaterialGroupOf(item, code);
    };
    PerformanceLinkCalls.itemCardName = [](std::string_view itemText) -> std::string {
        if (!CardFile) return {};
        CardFile->ReadCard(itemText);
        return CardFile->Found ? CardFile->Card.name.Str() : std::string();
    };
    LabelPrinterCalls.currentCardFile = []() -> TIndexedFile* { return CardFile.get(); };
    WarehouseCalls.cardFileExists = [](std::string_view code, std::string_view month,
                                       std::string_view year) {
        return StockCardFileExists(code, month, year);
    };
    WarehouseCalls.createCardFile = [](std::string_view code, std::string_view month,
                                       std::string_view year) {
        CreateStockCardFile(code, month, year);
    };
}

}  // namespace kavlen
