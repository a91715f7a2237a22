// The stock cards as the lines tests of the shell see them, apart from the
// shell's entries (whose names the card file's own functions share).

#include "main_window_tests/support/card_probe_test_support.h"

#include <gtest/gtest.h>

#include <array>
#include <string>
#include <string_view>

#include "base/numbers/stock_card_record.h"
#include "core/program/item_keys.h"
#include "core/program/working_period.h"
#include "partners/prices/price_list.h"
#include "stock/posting/stock_card_file.h"

namespace kavlen::testing {

void CreateWarehouseCards(std::string_view warehouse) {
    // Month and year come from WorkingPeriod, so the period must be set before the call; the other
    // card helpers here look for the file under the same three values.
    CreateStockCardFile(warehouse, WorkingPeriod.MonthText, WorkingPeriod.YearText2);
}

// Reads through a file object of its own, not the program-wide one. False means either that the
// file did not open, which leaves `card` untouched, or that the item was not found, in which case
// `card` has still been overwritten.
bool StoredCard(std::string_view warehouse, std::string_view itemText, StockCardRecord& card) {
    TStockCardFile cards;
    if (!cards.InitKeyed(warehouse, WorkingPeriod.MonthText, WorkingPeriod.YearText2)) return false;
    cards.ReadCard(TextToItemKey(itemText, ItemKeyType()));
    card = cards.Card;
    return cards.Found;
}

void CloseProgramCardFile() {
    CloseCardFile();
}

void CloseProgramPriceList() {
    ClosePriceList();
}

void PutSalePrices(std::string_view warehouse, std::string_view itemText,
                   const std::array<double, 5>& prices) {
    OpenPriceList(warehouse);
    ASSERT_NE(PriceListFile, nullptr);
    // Selects the item for the write that follows, which takes no item itself. The result is
    // ignored because the prices are to be written whether or not a record was found.
    PriceListFile->ReadItem(ItemKeyText(TextToItemKey(itemText, ItemKeyType())));
    PriceListFile->WritePrices(prices);
    ClosePriceList();
}

std::array<double, 5> SalePrices(std::string_view warehouse, std::string_view itemText) {
    // Starts as five zeros, which is what the caller gets when the list does not open or has no
    // record of the item.
    std::array<double, 5> prices{};
    OpenPriceList(warehouse);
    // The null check must come first, since ReadItem is called through the pointer.
    if (PriceListFile &&
        PriceListFile->ReadItem(ItemKeyText(TextToItemKey(itemText, ItemKeyType()))))
        for (int i = 0; i < 5; ++i) prices[i] = PriceListFile->Record.prices[i].ToDouble();
    ClosePriceList();
    return prices;
}

void PutPurchasePrice(std::string_view warehouse, std::string_view itemText, double price) {
    OpenPriceList(warehouse);
    ASSERT_NE(PriceListFile, nullptr);
    // As in PutSalePrices, the item is read first so that the write knows which record it belongs
    // to.
    PriceListFile->ReadItem(ItemKeyText(TextToItemKey(itemText, ItemKeyType())));
    PriceListFile->WriteBasePrice(price);
    ClosePriceList();
}

double PurchasePrice(std::string_view warehouse, std::string_view itemText) {
    OpenPriceList(warehouse);
    double price = 0;
    if (PriceListFile &&
        PriceListFile->ReadItem(ItemKeyText(TextToItemKey(itemText, ItemKeyType()))))
        price = PriceListFile->Record.basePrice.ToDouble();
    ClosePriceList();
    return price;
}

void PutCard(std::string_view warehouse, std::string_view itemText, std::string_view name, int unit,
             int vatCode, std::uint16_t shelf, bool active) {
    TStockCardFile cards;
    ASSERT_TRUE(cards.InitKeyed(warehouse, WorkingPeriod.MonthText, WorkingPeriod.YearText2));
    // Reading first keeps the fields not set below, such as the balances of an existing card, and
    // sets Found for Store.
    cards.ReadCard(itemText);
    cards.Card.name.Assign(name, true);
    cards.Card.unit = static_cast<std::uint8_t>(unit);
    cards.Card.vatCode = static_cast<std::uint8_t>(vatCode);
    // The shelf number is kept in the card's weight field. That field is signed, so a value above
    // 32767 is stored as negative: 40000 becomes -25536.
    cards.Card.weight = static_cast<std::int16_t>(shelf);
    // Replaces the whole flag byte, so other flags the card had are dropped.
    cards.Card.flags = active ? 1 : 0;
    // The store runs under a lock on the whole file, and the result is checked only after
    // unlocking, so a failed assertion does not leave the lock behind.
    cards.LockWhole();
    cards.Store(&cards.Card, cards.Found);
    cards.UnlockWhole();
    ASSERT_TRUE(cards.OK());
}

void PutRecipeLink(std::string_view warehouse, std::string_view itemText, int recipe, int year) {
    OpenPriceList(warehouse);
    ASSERT_NE(PriceListFile, nullptr);
    PriceListFile->ReadItem(ItemKeyText(TextToItemKey(itemText, ItemKeyType())));
    // Both numbers are cut to 16 bits, so they have to lie between 0 and 65535.
    PriceListFile->WriteRecipeLink(static_cast<std::uint16_t>(recipe),
                                   static_cast<std::uint16_t>(year));
    ClosePriceList();
}

void PutCardBalance(std::string_view warehouse, std::string_view itemText, std::string_view name,
                    double quantity, double price, bool opening) {
    TStockCardFile cards;
    ASSERT_TRUE(cards.InitKeyed(warehouse, WorkingPeriod.MonthText, WorkingPeriod.YearText2));
    cards.ReadCard(itemText);
    cards.Card.name.Assign(name, true);
    cards.Card.unit = 1;
    cards.Card.vatCode = 2;
    cards.Card.flags = 1;
    cards.Card.balanceQuantity = quantity;
    // The value follows from the other two figures, which keeps the card consistent: 12 pieces at
    // 3.5 give a balance value of 42 and an average price of 3.5.
    cards.Card.balanceValue = quantity * price;
    cards.Card.averagePrice = price;
    // Without `opening`, the opening figures stay as ReadCard left them, so an existing card keeps
    // its own.
    if (opening) {
        cards.Card.monthOpeningQuantity = cards.Card.yearOpeningQuantity = quantity;
        cards.Card.monthOpeningValue = cards.Card.yearOpeningValue = quantity * price;
    }
    cards.LockWhole();
    cards.Store(&cards.Card, cards.Found);
    cards.UnlockWhole();
    ASSERT_TRUE(cards.OK());
}

}  // namespace kavlen::testing
