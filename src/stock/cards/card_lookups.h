#pragma once
// What the document lines, the invoicing and the reports ask of an item's
// stock card: its material group, the units it is entered in, whether a VAT
// rate discount applies, and whether a sale goes at or below the stock
// price. Every look-up reads through the program-wide card file and may
// replace its card buffer.

#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "base/lookup_collection.h"
#include "core/program/document_record.h"

namespace kavlen {

int CardOwnMaterialGroup(std::string_view item, std::string_view warehouseCode);
int LineCardOwnMaterialGroup(const DocumentRecord& line);
std::string MaterialGroupText(std::string_view item, std::string_view warehouseCode);
int CardMaterialGroupOf(std::string_view item, std::string_view warehouseCode);
int LineMaterialGroup(const DocumentRecord& line);
// The revenue account of a sale line (codelists/accounting/revenue_accounts.h,
// SalesRevenueAccount), its analytic suffix by the material group on the
// item's card in the line's warehouse.
std::int32_t ItemSalesRevenueAccount(bool composed, int materialGroup, int movementType,
                                     int performance, std::string_view item,
                                     std::int32_t givenAccount, std::int32_t lineAccount,
                                     std::int32_t warehouse, int analyticNumber);
std::string LineMaterialGroupText(const DocumentRecord& line);
bool IsSetsGroupItem(std::string_view item, int warehouseNumber);
int CardMarkupOfCurrentCard();
// The average price of the line's card; the line's unit price when its
// warehouse has no card of the item.
double LineCardAveragePrice(const DocumentRecord& line);
bool CardExcludedFromRateDiscount(const DocumentRecord& line);
bool LineGetsRateDiscount(const DocumentRecord& line);
std::unique_ptr<TLookupColl> UnitPickList(int unit, int secondUnit);
// The items linked to a performance (0: of every performance) with their
// card names in the open card file, as a pick list; none when the links are
// empty or nothing is linked.
std::unique_ptr<TLookupColl> PerformanceItemsLookup(int performance);
// "Prodej v pořizovací ceně !" or "Prodej se ztrátou !" through `show` (the
// dialog's error line); nothing for a packaging item.
void BelowCostWarning(std::string_view item, const std::function<void(std::string_view)>& show,
                      double salePrice, double stockPrice);

}  // namespace kavlen
