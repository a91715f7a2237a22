#pragma once
// The prices a new document, order or job-sheet line starts with, and the
// texts the price fields show beside a level: the pick list of the item's
// price levels (read from the program-wide price list's buffer, which the
// caller has read for the item) and FillLinePrice, which picks the single
// offered price, the partner's or default level, or the customer's own price
// (KVCEN.ODB), in that order of strength.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "base/lookup_collection.h"

namespace kavlen {

class TEditDialog;

inline constexpr int kLevelPricesWithoutVat = 0;
inline constexpr int kLevelPricesWithVat = 1;
inline constexpr int kLevelPricesForeign = 2;
// How level 1..5 keeps its prices (PRODEJNICENASDANI).
int LevelPriceKind(int level);

// The foreign-currency note: the currency and, with a rate, " = " the price
// in crowns and " Kč", converted by the rate sheet (site "220" applies the
// margin coefficient of the current card's markup or material group too).
std::string ForeignLevelNote(double price);
// The note beside a level's price field (screen code page).
std::string LevelPriceNote(int level, double price, double vatRate);

// Site "220", material group 75 or 76 and a price on the last level.
bool SiteExtraPriceLevel(int materialGroup);

// Fills the pick list of a price field (flags 1: only levels kept with VAT;
// 4: leave out levels kept without VAT).
void FillPriceLevelLookup(int column, int row, int materialGroup, TLookupColl& list, int flags,
                          double vatRate);
std::unique_ptr<TLookupColl> NewPriceLevelLookup(int flags, int materialGroup, int column, int row,
                                                 double vatRate);

// Sets the price field of a new line; true when a price was set. `level`
// comes back 1-based for a single offered price or a customer price, the
// 0-based position for the partner's or default level, -1 when none.
// `currentWarehouse` is the document's warehouse number.
// `source` (when given) says where the price came from, and so how to read `level`.
enum class LinePriceSource { kNone, kSingleLine, kLevel, kCustomer };
bool FillLinePrice(TEditDialog& dialog, int priceField, std::int32_t partner,
                   std::string_view itemKey, int& level, std::int32_t currentWarehouse,
                   LinePriceSource* source = nullptr);

// The first-warehouse customer-price switch (site "204").
extern bool CustomerPricesOfFirstWarehouse;

}  // namespace kavlen
