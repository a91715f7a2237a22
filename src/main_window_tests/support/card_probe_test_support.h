#pragma once
// Stock cards and price lists for the main-window tests, made and read apart
// from the main window's entries, whose names the card file's own routines
// share (document_lines_card_probe_test.cpp holds them).

#include <array>
#include <cstdint>
#include <string_view>

#include "base/numbers/stock_card_record.h"

namespace kavlen::testing {

// The warehouse's empty card file of the working period.
void CreateWarehouseCards(std::string_view warehouse);
// The card of an item as the file holds it now; false when there is none.
bool StoredCard(std::string_view warehouse, std::string_view itemText, StockCardRecord& card);
// Closes the program-wide card file.
void CloseProgramCardFile();
// Closes the program-wide price list.
void CloseProgramPriceList();
// Writes a card with these values (a new card when the item has none).
void PutCard(std::string_view warehouse, std::string_view itemText, std::string_view name, int unit,
             int vatCode, std::uint16_t shelf, bool active);
// Gives the item's card (a new one when it has none) its name and a balance
// of `quantity` pieces at `price`; with `opening` the month and the year
// open with that balance too.
void PutCardBalance(std::string_view warehouse, std::string_view itemText, std::string_view name,
                    double quantity, double price, bool opening = false);
// Links the item to a recipe in the warehouse's price list.
void PutRecipeLink(std::string_view warehouse, std::string_view itemText, int recipe, int year);
// The item's sale prices A to E in the warehouse's price list.
void PutSalePrices(std::string_view warehouse, std::string_view itemText,
                   const std::array<double, 5>& prices);
// The item's purchase price in the warehouse's price list.
void PutPurchasePrice(std::string_view warehouse, std::string_view itemText, double price);
// The item's purchase price as the warehouse's price list holds it now (0 without a record).
double PurchasePrice(std::string_view warehouse, std::string_view itemText);
// The item's sale prices A to E as the warehouse's price list holds them now
// (zeros when it has no record).
std::array<double, 5> SalePrices(std::string_view warehouse, std::string_view itemText);

}  // namespace kavlen::testing
