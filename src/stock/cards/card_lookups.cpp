/*
 * Answers questions about an item from its stock card, read through the program-wide CardFile. The
 * look-ups that name a warehouse test that its card file exists for the working month and year,
 * have the card read, check Found, and otherwise fall back to 0, false or the line's own price.
 * The material group questions meet in CardMaterialGroupOf, where ItemMaterialGroup is given the
 * card's own group to decide with. The variants for a document line first turn its warehouse
 * number into the code text. CardMarkupOfCurrentCard and PerformanceItemsLookup open nothing and
 * use the card file as it stands.
 */
#include "stock/cards/card_lookups.h"

#include "base/text/code_page_literal.h"
#include "base/text/text_routines.h"
#include "codelists/accounting/performance_links.h"
#include "codelists/accounting/revenue_accounts.h"
#include "codelists/own_lists/warehouses.h"
#include "core/param_sections.h"
#include "core/program/business_predicates.h"
#include "core/program/item_keys.h"
#include "core/program/working_period.h"
#include "core/program_ini.h"
#include "stock/posting/stock_card_file.h"

namespace kavlen {

// 0 stands for "no group of its own on the card" and covers groups not being kept with the
// warehouse, a missing card file, a failed opening and an unknown item.
int CardOwnMaterialGroup(std::string_view item, std::string_view warehouseCode) {
    if (!GlobalSettings.categoriesPerGroup || WarehouseMSStorage(warehouseCode) != 2) return 0;
    // The existence test comes first, so that OpenCardFile is not called for a month without a
    // card file.
    if (!StockCardFileExists(warehouseCode, WorkingPeriod.MonthText, WorkingPeriod.YearText2) ||
        !OpenCardFile(warehouseCode))
        return 0;
    CardFile->ReadCard(item);
    return CardFile->Found ? CardFile->Card.materialGroup : 0;
}

int LineCardOwnMaterialGroup(const DocumentRecord& line) {
    return CardOwnMaterialGroup(line.item.View(), WarehouseNumberText(line.warehouse));
}

int CardMaterialGroupOf(std::string_view item, std::string_view warehouseCode) {
    return ItemMaterialGroup(item, warehouseCode, CardOwnMaterialGroup(item, warehouseCode));
}

// Two digits with a leading zero: group 7 gives "07", no group gives "00".
std::string MaterialGroupText(std::string_view item, std::string_view warehouseCode) {
    return PadLeftCh(std::to_string(CardMaterialGroupOf(item, warehouseCode)), 2, '0');
}

int LineMaterialGroup(const DocumentRecord& line) {
    return CardMaterialGroupOf(line.item.View(), WarehouseNumberText(line.warehouse));
}

std::string LineMaterialGroupText(const DocumentRecord& line) {
    return MaterialGroupText(line.item.View(), WarehouseNumberText(line.warehouse));
}

// A reportsGroup of 0 means that no sets group is configured. It is tested first, as otherwise
// each item without a group would count as a set.
bool IsSetsGroupItem(std::string_view item, int warehouseNumber) {
    const int sets = Ks3ParConfig.reportsGroup;
    return sets != 0 && CardMaterialGroupOf(item, WarehouseNumberText(warehouseNumber)) == sets;
}

// Reads no card: the markup is that of the card read last, so the caller must have read the wanted
// one just before.
int CardMarkupOfCurrentCard() {
    return CardFile ? CardFile->Card.markup : 0;
}

double LineCardAveragePrice(const DocumentRecord& line) {
    const std::string code = WarehouseNumberText(line.warehouse);
    if (!StockCardFileExists(code, WorkingPeriod.MonthText, WorkingPeriod.YearText2))
        return line.unitPrice;
    if (!ReadStockCard(line.warehouse, line.item.View()) || !CardFile->Found) return line.unitPrice;
    return CardFile->Card.averagePrice.ToDouble();
}

// Bit 2 of the card's flags excludes the item. Without a card file or a card nothing is excluded.
bool CardExcludedFromRateDiscount(const DocumentRecord& line) {
    const std::string code = WarehouseNumberText(line.warehouse);
    if (!StockCardFileExists(code, WorkingPeriod.MonthText, WorkingPeriod.YearText2)) return false;
    if (!ReadStockCard(line.warehouse, line.item.View())) return false;
    return CardFile->Found && (CardFile->Card.flags & 2) != 0;
}

// The remainder keeps the shift inside the 32-bit set: rate code 5 tests the bit of value 32. The
// set is asked before the card, so a rate without a discount costs no card read.
bool LineGetsRateDiscount(const DocumentRecord& line) {
    const unsigned bit = static_cast<unsigned>(line.vatRateCode % 32);
    const auto set = static_cast<std::uint32_t>(Ks3ParConfig.discountVatKindBits);
    return ((set >> bit) & 1u) != 0 && !CardExcludedFromRateDiscount(line);
}

std::unique_ptr<TLookupColl> UnitPickList(int unit, int secondUnit) {
    auto list = std::make_unique<TLookupColl>(17, 2, 2);
    list->WinColumn = 38;
    list->WinRow = 8;
    list->DescColumn = 5;
    list->SetText(kLookupCaptionText, "Měrná jednotka"_kam);
    list->SetText(kLookupNotFoundText, "Špatný kód měrné jednotky"_kam);
    auto add = [&](int code) {
        std::string name = UnitOfMeasureName(code);
        // Leading spaces go so that the names line up at the fifth character, behind a space, two
        // columns of code and another space. A name of spaces only becomes empty.
        name.erase(0, name.find_first_not_of(' ') == std::string::npos
                          ? name.size()
                          : name.find_first_not_of(' '));
        list->Insert(new std::string(
            (" " + PadLeftCh(std::to_string(code), 2, ' ') + " " + name).substr(0, 17)));
    };
    add(unit);
    if (secondUnit != 0) add(secondUnit);
    return list;
}

// The prices are compared exactly, so at most one of the two messages is shown. An item of the
// activities group may be sold at cost without a word, but a loss is still reported.
void BelowCostWarning(std::string_view item, const std::function<void(std::string_view)>& show,
                      double salePrice, double stockPrice) {
    const int group = CardMaterialGroupOf(item, CurrentWarehouse);
    if (IsPackagingItem(group, item)) return;
    const int activities = Ks3ParConfig.activitiesGroup;
    if ((activities == 0 || group != activities) && salePrice == stockPrice)
        show("Prodej v pořizovací ceně !"_kam);
    if (salePrice < stockPrice) show("Prodej se ztrátou !"_kam);
}

std::unique_ptr<TLookupColl> PerformanceItemsLookup(int performance) {
    if (VykonSklPol == nullptr || VykonSklPol->Count() == 0) return nullptr;
    auto list = std::make_unique<TLookupColl>(50, 2, 15);
    list->SetText(kLookupCaptionText, "Skladová položka"_kam);
    list->SetText(kLookupNotFoundText, "Vyberte položku <F4>"_kam);
    for (std::int32_t i = 0; i < VykonSklPol->Count(); ++i) {
        const std::string& link = VykonSklPol->Line(i);
        // The first three characters of a link are the performance number: "005" matches
        // performance 5.
        if (performance != 0 && TextToLong(link.substr(0, 3)) != performance) continue;
        const std::string item = PerformanceLinkItem(link);
        std::string name;
        // Without an open card file, or without a card of the item, the row is still offered, only
        // with no name.
        if (CardFile) {
            CardFile->ReadCard(item);
            if (CardFile->Found) name = CardFile->Card.name.Str();
        }
        // With an item text of 15 characters the cut at 47 leaves 30 for the name.
        list->Insert(new std::string((" " + item + " " + name).substr(0, 47)));
    }
    if (list->Count() == 0) return nullptr;
    return list;
}

std::int32_t ItemSalesRevenueAccount(bool composed, int materialGroup, int movementType,
                                     int performance, std::string_view item,
                                     std::int32_t givenAccount, std::int32_t lineAccount,
                                     std::int32_t warehouse, int analyticNumber) {
    return SalesRevenueAccount(composed, materialGroup, movementType, performance, item,
                               givenAccount, lineAccount, warehouse, analyticNumber,
                               CardMaterialGroupOf(item, WarehouseNumberText(warehouse)));
}

}  // namespace kavlen
