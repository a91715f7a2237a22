/*
 * Caches one card file, so a report whose lines are grouped by warehouse opens each file once.
 */
#include "reports/analyses/warehouse_cards.h"

#include "core/program/item_keys.h"
#include "core/program/working_period.h"
#include "stock/posting/stock_card_file.h"

namespace kavlen {

WarehouseCards::WarehouseCards() = default;
WarehouseCards::~WarehouseCards() = default;

TStockCardFile* WarehouseCards::Of(int warehouse) {
    if (warehouse != warehouse_) {
        // Stored before the open: a warehouse without a file is remembered as null and not looked
        // for again until Close or another number.
        warehouse_ = warehouse;
        const std::string code = WarehouseNumberText(warehouse);
        cards_.reset();
        if (StockCardFileExists(code, WorkingPeriod.MonthText, WorkingPeriod.YearText2))
            cards_ = NewKeyedCardFileObject(code);
    }
    return cards_.get();
}

void WarehouseCards::Close() {
    cards_.reset();
    warehouse_ = -1;
}

}  // namespace kavlen
