// The price-list entries of report_export_test_support.h.

#include <gtest/gtest.h>

#include "core/program/item_keys.h"
#include "main_window_tests/support/report_export_test_support.h"
#include "orders/sent/sent_orders_test_support.h"
#include "partners/prices/price_list.h"
#include "stock/posting/stock_card_file.h"

namespace kavlen::testing {

// Opens the price list and closes it again, so each call stands alone.
void WriteSalePrices(const std::string& warehouse, const std::string& item,
                     const std::array<double, 5>& prices, double calculation) {
    OpenPriceList(warehouse);
    ASSERT_NE(PriceListFile, nullptr);
    // Selects the item's record for the write calls that follow, so it has to come first.
    PriceListFile->ReadItem(item);
    PriceListFile->WritePrices(prices);
    // Zero, the default, means that no base price is written, and whatever the record holds stays.
    if (calculation != 0) PriceListFile->WriteBasePrice(calculation);
    ClosePriceList();
}

void WriteRecipeLink(const std::string& warehouse, const std::string& item, std::uint16_t number,
                     std::uint16_t year) {
    OpenPriceList(warehouse);
    ASSERT_NE(PriceListFile, nullptr);
    PriceListFile->ReadItem(item);
    PriceListFile->WriteRecipeLink(number, year);
    ClosePriceList();
}

void CloseOpenPriceList() {
    ClosePriceList();
}

void WriteCardLimits(int warehouse, const std::string& item, double minimum, double maximum) {
    std::unique_ptr<TStockCardFile> cards = NewKeyedCardFileObject(WarehouseNumberText(warehouse));
    ASSERT_TRUE(cards);
    cards->ReadCard(item);
    // The card must exist already; a missing one ends the function here, before any limits are
    // set.
    ASSERT_TRUE(cards->Found) << item;
    cards->SetCardLimits(minimum, maximum);
    cards->Done();
}

void StoreOpenSentOrder(int number, int warehouse, const std::string& item, double ordered,
                        double covered) {
    // The year is fixed at 26 here, not taken from WorkingPeriod.
    std::unique_ptr<SentOrderFile> file = OpenSentOrderFile(26);
    ASSERT_TRUE(file);
    // A single line: 10 ordered with 4 covered leaves 6 open.
    StoreSentOrder(*file, number, 1, {{warehouse, item, ordered, covered}});
    file->Done();
}

}  // namespace kavlen::testing
