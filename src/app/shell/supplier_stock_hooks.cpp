// The stock side's KS3M03.DAT and cards for the suppliers agenda, kept apart
// from the main window's entries (whose names the card file's routines share).

#include "app/core/item_keys.h"
#include "app/shell/supplier_entries.h"
#include "partners/supplier_goods.h"
#include "stock/item_partner_file.h"
#include "stock/stock_card_file.h"

namespace kavlen {

namespace {

bool ReadCardOfPeriod(int warehouse, std::string_view item, std::string_view month, std::string_view year,
                      StockCardRecord& card) {
    const std::string code = WarehouseNumberText(warehouse);
    if (!StockCardFileExists(code, month, year)) return false;
    TStockCardFile file;
    if (!file.InitKeyed(code, month, year)) return false;
    file.ReadCard(item);
    if (!file.Found) return false;
    card = file.Card;
    return true;
}

}  // namespace

void InstallSupplierStockHooks() {
    SupplierGoodsCalls.openFile = []() -> std::unique_ptr<TIndexedFile> {
        auto file = std::make_unique<TItemPartnerFile>();
        if (!file->Init()) return nullptr;
        return file;
    };
    SupplierGoodsCalls.rebuildFile = [] { RebuildItemPartnerFile(); };
    SupplierGoodsCalls.readCard = ReadCardOfPeriod;
}

}  // namespace kavlen
