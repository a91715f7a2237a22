#pragma once
// Price-list entries for the report tests through the main window, written
// apart from the main window's entries, whose names the price list's own
// routines share (report_export_prices_test.cpp holds them).

#include <array>
#include <cstdint>
#include <string>

namespace kavlen::testing {

// Sale prices A to E of an item in the warehouse's price list (made when missing).
void WriteSalePrices(const std::string& warehouse, const std::string& item,
                     const std::array<double, 5>& prices, double calculation = 0);

// The recipe link of an item's price-list record.
void WriteRecipeLink(const std::string& warehouse, const std::string& item, std::uint16_t number,
                     std::uint16_t year);

// Closes the program-wide price list a report left open.
void CloseOpenPriceList();

// The minimum and maximum stock of an existing card (warehouse ZZSSS).
void WriteCardLimits(int warehouse, const std::string& item, double minimum, double maximum);

// An active sent order of the working year: one line of the item ordered
// and covered in part.
void StoreOpenSentOrder(int number, int warehouse, const std::string& item, double ordered,
                        double covered);

}  // namespace kavlen::testing
