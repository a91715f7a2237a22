#include "stock/cards/nazvy30_cards.h"

#include "base/text/text_routines.h"
#include "core/program/item_keys.h"
#include "stock/posting/stock_card_file.h"

namespace kavlen {

void WalkNazvy30Cards(const std::string& warehouse, const CardCountSink& count,
                      const CardSink& each) {
    if (!OpenCardFile(warehouse) || !CardFile) return;
    TStockCardFile& file = *CardFile;
    const std::int32_t total = file.RecordCount();
    count(total);
    for (std::int32_t n = 1; n <= total && file.OK(); ++n) {
        StockCardRecord card{};
        file.ReadPhys(n, &card);
        if (!file.OK()) break;
        Nazvy30Card out;
        out.itemKeyText = ItemKeyText(card.item.View());
        out.name = std::string(card.name.View());
        out.unit = IntToStrPlain(card.unit);
        out.vatCode = card.vatCode;
        out.shelf = static_cast<std::uint16_t>(card.weight);
        out.active = (card.flags & 1) != 0;
        each(out);
    }
}

}  // namespace kavlen
