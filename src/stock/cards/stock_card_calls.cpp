#include "stock/cards/stock_card_calls.h"

#include <string_view>

#include "base/numbers/stock_card_record.h"
#include "base/text/text_routines.h"
#include "codelists/accounting/performance_links.h"
#include "codelists/accounting/revenue_accounts.h"
#include "core/program/extension_hooks.h"
#include "core/program/item_keys.h"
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
}

void LabelItemBarcode(const StockCardRecord& card, std::string& text) {
    HookLabelText(&card, text);
    if (text.empty()) text = StripChar('R', ' ', ItemKeyText(card.item.View()));
}

}  // namespace kavlen
