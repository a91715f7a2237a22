/*
 * Turns a recipe into the raw materials to issue for a produced quantity. PrepareRawMaterialIssue
 * reads the recipe and builds the current issue, whose constructor picks the entries with a stock
 * card and works out how many product units each balance covers. A check then spreads the produced
 * quantity over them, shows the shortages and leaves the issue quantities in the items. The line
 * steps at the end tie that issue to one document line by warehouse and item: prepare, then check,
 * then take the materials.
 */
#include "agendas/recipes/recipe_issue.h"

#include <algorithm>
#include <cmath>
#include <memory>

#include "agendas/recipes/recipe_list.h"
#include "base/messages/message_box.h"
#include "base/numbers/real48.h"
#include "base/text/code_page.h"
#include "base/text/code_page_literal.h"
#include "codelists/own_lists/movement_types.h"
#include "codelists/own_lists/warehouses.h"
#include "core/param_sections.h"
#include "core/program/document_record.h"
#include "core/program/item_keys.h"
#include "core/program/site_switches.h"
#include "partners/prices/price_list.h"
#include "stock/cards/card_lookups.h"
#include "stock/posting/document_line_posting.h"
#include "stock/posting/stock_card_file.h"

namespace kavlen {

namespace {

// The one current issue, null when there is none; the pointer CurrentIssue gives out ends with the
// next prepare or free.
std::unique_ptr<TVydejka> Current;

bool IsActivity(const RecipeEntry& entry) {
    const int activities = Ks3ParConfig.activitiesGroup;
    // A setting of 0 turns the exclusion off. Without this test every card whose material group
    // reads 0 would count as an activity.
    return activities != 0 &&
           CardMaterialGroupOf(entry.item.View(), WarehouseNumberText(entry.warehouse)) ==
               activities;
}

std::string TrimRight(std::string text) {
    while (!text.empty() && text.back() == ' ') text.pop_back();
    return text;
}

}  // namespace

// A balance of 10 at 2 per unit gives a stockCover of 5. For 6 units d is 6, so cover becomes 5,
// issueQuantity 10, requiredQuantity 12 and the result false.
bool TIssueItem::Cover(double produced, double covered) {
    // What the earlier members of the group have left uncovered; entries without a group pass 0
    // and face the whole quantity.
    const double d = produced - covered;
    const bool ok = stockCover >= d;
    cover = ok ? d : stockCover;
    requiredQuantity = d * entry.quantity.ToDouble();
    issueQuantity = cover * entry.quantity.ToDouble();
    return ok;
}

// Items keep the order of the recipe entries, because Check takes the members of a group in that
// order.
TVydejka::TVydejka(const RecipeRecord& recipe) : jobCode_(recipe.jobCode) {
    const int count = RecipeEntryCount(recipe);
    for (int i = 0; i < count; ++i) {
        TIssueItem item;
        item.entry = recipe.entries[i];
        // An entry whose card is not found is not included, so it is neither issued nor reported
        // short.
        item.included = LookupStockItem(item.entry.item.View(), item.entry.warehouse, 30, item.name,
                                        item.unit, item.averagePrice, item.balance);
        item.group = GroupOf(recipe.groups[i]);
        // The cover is counted in whole product units: a balance of 10 at 3 per unit covers 3
        // units, and the remaining 1 is not issued.
        const double perUnit = item.entry.quantity.ToDouble();
        // Needing nothing per unit, any balance covers any quantity.
        item.stockCover = perUnit > 0 ? std::floor(item.balance / perUnit) : HUGE_VAL;
        if (item.included && IsActivity(item.entry)) item.included = false;
        if (item.group != 0) {
            // Of a group at most one member without stock stays, and only alone.
            for (auto it = items_.begin(); it != items_.end(); ++it) {
                if (it->group != item.group) continue;
                if (item.balance <= 0) item.included = false;
                if (it->balance > 0) continue;
                // The erase makes the iterator invalid, so the loop has to end here. One pass is
                // enough, as a group holds at most one member without stock.
                items_.erase(it);
                break;
            }
        }
        if (item.included) items_.push_back(std::move(item));
    }
}

// Sets result to false on a shortage but does not set it back to true, so an earlier shortage
// outlasts later groups. A null item means that no member of the group fell short.
void TVydejka::ReportShortage(TIssueItem* item, bool lastOk, bool& result) {
    if (!item || lastOk) return;
    result = false;
    // For a group the required quantity is that of the units its earlier members left over, not of
    // the whole production.
    const std::string text = TrimRight(item->name) + std::string(" je skladem "_kam) +
                             RealToStrDec(item->balance, 2) + std::string(", je požadováno "_kam) +
                             RealToStrDec(item->requiredQuantity, 2);
    ShowErrorBoxRaw(FileToScreen(text));
}

bool TVydejka::Check(double produced) {
    bool result = true;
    // Members after the one that completes a group are not visited below; without this reset they
    // would keep the quantities of the previous check and be issued again.
    for (TIssueItem& item : items_) item.cover = item.issueQuantity = 0;
    // Every group the group byte can hold: a group numbered 10 to 15 left out
    // would keep its raw materials out of the issue and out of the check.
    for (int g = 0; g <= 15; ++g) {
        double covered = 0;
        TIssueItem* lastShort = nullptr;
        bool lastOk = true;
        for (TIssueItem& item : items_) {
            if (item.group != g) continue;
            if (g == 0) {
                ReportShortage(&item, item.Cover(produced, 0), result);
                continue;
            }
            // For 5 units from balances of 3 and 10 at 1 per unit, the first member covers 3 and
            // is short, the second gets 5 − 3 = 2 and closes the group.
            lastOk = item.Cover(produced, covered);
            covered += item.cover;
            if (lastOk) break;
            lastShort = &item;
        }
        // When a later member closes the gap, lastShort is still set but lastOk is true, so
        // nothing is reported.
        if (g != 0) ReportShortage(lastShort, lastOk, result);
    }
    return result;
}

std::uint16_t RecipeJobCode(int number, int year) {
    // Recipe 12 in 2024 gives 124. A three-digit number gives at most 9999, well within 16 bits.
    return static_cast<std::uint16_t>(number * 10 + year % 10);
}

bool PrepareRawMaterialIssue(std::uint16_t number, std::uint16_t year, int characteristic) {
    // Freed before any test, so that a refusal below does not leave the issue of an earlier line
    // in force.
    FreeRawMaterialIssue();
    if (!SiteSwitches.recipeProduction || characteristic != 10) return false;
    // Closes the list only when it was opened here; a list the caller has open stays open.
    const bool opened = !RecipeList;
    if (opened) OpenRecipeList(0);
    RecipeRecord recipe{};
    const bool found = FindRecipe(ItemKeyText(RecipeNumberKey(number)), recipe);
    if (opened) CloseRecipeList();
    if (!found) return false;
    // Set on the local copy before the constructor takes the job code from it.
    recipe.jobCode = RecipeJobCode(number, year);
    Current = std::make_unique<TVydejka>(recipe);
    // A recipe that leaves nothing to issue counts as no issue, as IssueExists tests the pointer
    // alone.
    if (Current->Items().empty()) Current.reset();
    return IssueExists();
}

bool IssueExists() {
    return Current != nullptr;
}
std::uint16_t IssueJobCode() {
    return Current ? Current->JobCode() : 0;
}
bool CheckRawMaterialIssue(double produced) {
    // Without an issue there is nothing to be short of, so the check passes.
    return !Current || Current->Check(produced);
}
const TVydejka* CurrentIssue() {
    return Current.get();
}
void FreeRawMaterialIssue() {
    Current.reset();
}

// ------------------------------------------------------------ the line steps

namespace {

// The line the current issue was prepared for: its warehouse and item.
std::int32_t PreparedWarehouse = 0;
std::string PreparedItem;

// The prepared warehouse and item are not cleared when the issue is freed, so they count only
// together with IssueExists.
bool PreparedFor(const DocumentRecord& line) {
    return IssueExists() && line.warehouse == PreparedWarehouse &&
           std::string(line.item.View()) == PreparedItem;
}

}  // namespace

namespace {

bool IsProductionLine(int characteristic) {
    return SiteSwitches.recipeProduction && characteristic == 10;
}

// The recipe link of the line's item in the price list, opened for the
// line's warehouse when none is.
void ReadLineRecipeLink(const DocumentRecord& line, std::uint16_t& number, std::uint16_t& year) {
    if (!PriceListFile) OpenPriceList(WarehouseNumberText(line.warehouse));
    PriceListFile->ReadRecipeLink(ItemKeyText(line.item.View()), number, year);
}

}  // namespace

bool LineLacksRecipe(const DocumentRecord& line, int characteristic) {
    if (!IsProductionLine(characteristic)) return false;
    std::uint16_t number = 0, year = 0;
    ReadLineRecipeLink(line, number, year);
    return number == 0;
}

int PrepareProductionLineIssue(const DocumentRecord& line, int characteristic) {
    FreeRawMaterialIssue();
    if (!IsProductionLine(characteristic)) return -1;
    std::uint16_t number = 0, year = 0;
    ReadLineRecipeLink(line, number, year);
    if (!PrepareRawMaterialIssue(number, year, characteristic)) return 0;
    // Recorded only after success; the later steps compare their line with these two values.
    PreparedWarehouse = line.warehouse;
    PreparedItem = line.item.View();
    return IssueJobCode();
}

bool CheckLineRecipeIssue(const DocumentRecord& line) {
    // A line the issue was not prepared for passes without a check.
    return !PreparedFor(line) ||
           CheckRawMaterialIssue(static_cast<double>(LineStockQuantity(line)));
}

std::vector<RecipeMaterial> LineRecipeMaterials(const DocumentRecord& line) {
    std::vector<RecipeMaterial> materials;
    // Before the first check every issueQuantity is 0, so the list is empty then too. Alternatives
    // that were not needed drop out in the same way.
    if (!PreparedFor(line)) return materials;
    for (const TIssueItem& item : CurrentIssue()->Items())
        if (item.issueQuantity != 0)
            materials.push_back(
                {item.entry.warehouse, std::string(item.entry.item.View()), item.issueQuantity});
    return materials;
}

}  // namespace kavlen
