// Cards and KS3M03.DAT links for the suppliers agenda's main-window tests,
// kept apart from the main window's entries (whose names the card file's
// routines share), and the second station that holds KS3M03.DAT open.

#include <gtest/gtest.h>

#include <string>

#include "core/program/core_test_fixture.h"
#include "core/program/data_file_names.h"
#include "core/program/item_keys.h"
#include "core/program/working_period.h"
#include "main_window_tests/partners/supplier_test_support.h"
#include "partners/prices/price_list.h"
#include "stock/documents/item_partner_file.h"
#include "stock/posting/stock_card_file.h"
#include "testing/child_process.h"

namespace kavlen::testing {

std::string SupplierFirm = "FIRMA";

void StandOnTheSupplierFirm(int month, int year) {
    ItemKeyConfig.overrideKeyType = 2;
    DataDirectory = "F:\\" + SupplierFirm;
    VjDataDirectory = "F:\\VJ\\";
    ProductFolder = "F:\\VJ\\";
    SetPeriod(month, year);
}

// One live card of the item in the warehouse's card file of month/year.
void PutCard(const std::string& warehouse, int month, int year, const std::string& item,
             const std::string& name, double purchases, double sales, double balance) {
    const std::string mm = IntToStrZero(month, 2), yy = IntToStrZero(year % 100, 2);
    if (!StockCardFileExists(warehouse, mm, yy)) CreateStockCardFile(warehouse, mm, yy);
    TStockCardFile file;
    ASSERT_TRUE(file.InitKeyed(warehouse, mm, yy));
    file.LockWhole();
    file.ReadCard(item);
    file.Card.flags |= 1;
    file.Card.name.Assign(name);
    file.Card.purchasesQuantity = purchases;
    file.Card.salesQuantity = sales;
    file.Card.balanceQuantity = balance;
    file.Card.averagePrice = 2.5;
    file.Card.unit = 99;  // "komplet"
    file.Store(&file.Card, file.Found);
    file.UnlockWhole();
}

void PutLink(int supplier, int warehouse, const std::string& item, bool live) {
    TItemPartnerFile file;
    ASSERT_TRUE(file.Init());
    ItemPartnerRecord r{};
    r.key.Assign(ItemPartnerKey(supplier, warehouse, TextToItemKey(item, ItemKeyType())));
    r.state = live ? 1 : 0;
    file.LockWhole();
    bool found = false;
    ItemPartnerRecord probe = r;
    file.ReadIS(&probe, found);
    file.Store(&r, found && probe.key.View() == r.key.View());
    file.UnlockWhole();
}

// The item's price D and promotion in the current warehouse's price list.
void PutPromotion(const std::string& item, int number, DateNum start, DateNum end, double priceD) {
    OpenPriceList(CurrentWarehouse);
    PriceListFile->ReadItem(item);
    std::array<double, 5> prices{1, 2, 3, priceD, 5};
    PriceListFile->WritePrices(prices);
    PriceListFile->WritePromotion(static_cast<std::uint8_t>(number), false, start, end);
    ClosePriceList();
}

PromotionState PromotionOf(const std::string& item) {
    OpenPriceList(CurrentWarehouse);
    PriceListFile->ReadItem(item);
    const PriceListRecord& r = PriceListFile->Record;
    const PromotionState state{r.promotion, r.promotionStart, r.promotionEnd,
                               r.prices[0].ToDouble(), r.prices[3].ToDouble()};
    ClosePriceList();
    return state;
}

// A second station that sets price A of item A to 100 when the parent says so.
KAVLEN_TEST_CHILD(PromotionPriceChanger) {
    if (!args.empty()) SupplierFirm = args[0];
    StandOnTheSupplierFirm(3, 2026);
    CurrentWarehouse = "01/001";
    WaitForParent();
    OpenPriceList(CurrentWarehouse);
    PriceListFile->ReadItem("A");
    std::array<double, 5> prices{};
    for (int i = 0; i < 5; ++i)
        prices[static_cast<std::size_t>(i)] = PriceListFile->Record.prices[i].ToDouble();
    prices[0] = 100;
    PriceListFile->WritePrices(prices);
    ClosePriceList();
    TellParent("changed");
    return 0;
}

// A second station holding KS3M03.DAT open until the parent lets go.
KAVLEN_TEST_CHILD(SupplierFileHolder) {
    StandOnTheSupplierFirm(3, 2026);
    TItemPartnerFile file;
    if (!file.Init()) return 1;
    TellParent("open");
    WaitForParent();
    return 0;
}

}  // namespace kavlen::testing
