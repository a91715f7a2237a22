// The stock side's KS3M03.DAT and cards for the suppliers agenda, kept apart
// from the main window's entries (whose names the card file's routines share).

#include "core/program/item_keys.h"
#include "core/program/working_period.h"
#include "partners/prices/card_access.h"
#include "partners/supplier_goods.h"
#include "shell/installers/installers.h"
#include "stock/cards/stock_item_lookup.h"
#include "stock/documents/item_partner_file.h"
#include "stock/posting/stock_card_file.h"

namespace kavlen {

namespace {

bool WalkCards(std::string_view warehouse, std::string_view fromItem,
               const std::function<bool(const StockCardRecord&)>& visit) {
    const std::string& month = WorkingPeriod.MonthText;
    const std::string& year = WorkingPeriod.YearText2;
    if (!StockCardFileExists(warehouse, month, year)) return false;
    TStockCardFile file;
    if (!file.InitKeyed(warehouse, month, year)) return false;
    std::int32_t n = 0;
    if (!fromItem.empty()) {
        file.ReadCard(fromItem);
        n = file.FoundLogicalNo();
    }
    for (; n < file.TotalRecords(); ++n) {
        file.ReadCardAt(n);
        if (!file.OK()) break;
        if (!file.CardIsActive()) continue;
        if (!visit(file.Card)) break;
    }
    return true;
}

bool ReadCardOfPeriod(int warehouse, std::string_view item, std::string_view month,
                      std::string_view year, StockCardRecord& card) {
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

void InstallSupplierStockCalls() {
    SupplierGoodsCalls.openFile = []() -> std::unique_ptr<TIndexedFile> {
        auto file = std::make_unique<TItemPartnerFile>();
        if (!file->Init()) return nullptr;
        return file;
    };
    SupplierGoodsCalls.rebuildFile = [] { RebuildItemPartnerFile(); };
    CardAccessCalls.readCard = ReadCardOfPeriod;
    CardAccessCalls.walkCards = WalkCards;
    CardAccessCalls.cardFileExists = [](std::string_view warehouse) {
        return StockCardFileExists(warehouse, WorkingPeriod.MonthText, WorkingPeriod.YearText2);
    };
    CardAccessCalls.itemPickList = [](int warehouse) -> std::unique_ptr<TLookupColl> {
        if (!OpenCardFile(WarehouseNumberText(warehouse))) return nullptr;
        return std::make_unique<TLookupSklPol>(0, 0);
    };
}

}  // namespace kavlen
