/*
 * Holds the raw materials of a recipe in memory while they are edited, priced and grouped. The
 * constructor copies the entries and completes them from their stock cards; StoreIntoRecipe writes
 * them back and computes the cost. An edit goes through TakeOut or SetNew and then TakeIn, and
 * what the dialog buffer does not carry, the group byte and the found mark, waits in the edited
 * members in between. A group byte holds the group number in its high four bits and the position
 * within the group in its low four, so sorting by the byte keeps a group together and in order.
 */
#include "agendas/recipes/recipe_raw_materials.h"

#include <algorithm>
#include <cstring>
#include <utility>

#include "base/messages/message_box.h"
#include "base/numbers/real48.h"
#include "base/text/code_page_literal.h"
#include "codelists/own_lists/warehouses.h"
#include "core/program/item_keys.h"
#include "stock/posting/stock_card_file.h"

namespace kavlen {

bool LookupRawMaterial(RawMaterialBuffer& buffer) {
    // The results go to locals first, so a failed look-up leaves the buffer as it was.
    std::string name;
    int unit = 0;
    double price = 0;
    double balance = 0;
    if (!LookupStockItem(buffer.item.View(), buffer.warehouse, 30, name, unit, price, balance))
        return false;
    buffer.name = name;
    buffer.unit = static_cast<std::uint8_t>(unit);
    buffer.averagePrice = price;
    buffer.balance = balance;
    return true;
}

bool WarehouseCardsOpen(int warehouseNumber) {
    // The order of the tests matters: CardFile is a global that opening sets, so it is examined
    // only after OpenCardFile succeeds, and for null before OK is called.
    return OpenCardFile(WarehouseNumberText(warehouseNumber)) && CardFile && CardFile->OK();
}

TSeznamSur::TSeznamSur(const RecipeRecord& recipe) : TSeznamSur_(20, 10) {
    const int count = RecipeEntryCount(recipe);
    for (int i = 0; i < count; ++i) {
        auto* item = new TRawMaterialItem;
        item->entry = recipe.entries[i];
        item->group = recipe.groups[i];
        RawMaterialBuffer b{};
        b.warehouse = item->entry.warehouse;
        b.item = item->entry.item;
        item->found = LookupRawMaterial(b);
        if (item->found) {
            item->name = b.name.Str();
            item->unit = b.unit;
            item->averagePrice = b.averagePrice.ToDouble();
            item->balance = b.balance.ToDouble();
        }
        // Tracks the highest group in use, so that FormGroup can number the next one after it.
        highestGroup_ =
            static_cast<std::uint8_t>(std::max<int>(highestGroup_, GroupOf(item->group)));
        AtInsert(Count(), item);
    }
}

TSeznamSur::~TSeznamSur() {
    // Must be called here, where FreeItem still dispatches to this class and deletes the items
    // with their real type.
    FreeAll();
}

void TSeznamSur::FreeItem(Item item) {
    delete static_cast<TRawMaterialItem*>(item);
}

void TSeznamSur::StoreIntoRecipe(RecipeRecord& recipe) const {
    const int count = std::min(Count(), kRecipeMaxEntries);
    double cost = 0;
    int previous = 0;
    for (int k = 0; k < count; ++k) {
        const TRawMaterialItem& m = Material(k);
        recipe.entries[k] = m.entry;
        recipe.groups[k] = m.group;
        const int group = GroupOf(m.group);
        // An ungrouped entry counts, and so does an entry whose group differs from the one before
        // it. With groups 0x10, 0x11, 0 and prices 10, 12, 5 at quantity 1, the cost is 10 + 5 =
        // 15. This relies on the members of a group standing next to each other, which SortByGroup
        // ensures.
        if (group == 0 || group != previous) cost += m.entry.quantity.ToDouble() * m.averagePrice;
        previous = group;
    }
    recipe.count = static_cast<std::uint16_t>(count);
    recipe.cost = cost;
}

void TSeznamSur::GetText(std::int32_t index, std::string& line) {
    const TRawMaterialItem& m = Material(index);
    const int group = GroupOf(m.group);
    line = group == 0 ? std::string(" ") : std::to_string(group).substr(0, 1);
    line += WarehouseDisplayText(m.entry.warehouse) + ' ' + FormatItemCode(m.entry.item.View()) +
            ' ' + ItemNameField(m.name) + RealToStr(m.averagePrice, 12, 2) +
            RealToStr(m.entry.quantity, 13, 6) + RealToStr(m.balance, 13, 2);
}

void TSeznamSur::SetNew(void* record) {
    // The limit is checked before the record or the edit state is touched; NoDialog then tells the
    // list command not to open a dialog.
    if (Count() >= kRecipeMaxEntries) {
        ShowErrorBoxRaw("Maximálně 20 surovin!!!"_win);
        NoDialog = true;
        return;
    }
    auto& b = *static_cast<RawMaterialBuffer*>(record);
    b = RawMaterialBuffer{};
    b.warehouse = WarehouseNumberAt(1);
    b.item = EmptyItemKey();
    editedGroup_ = 0;
    // With found preset to true, TakeIn marks a new raw material as found whether or not its card
    // equals the blank entry.
    editedFound_ = true;
    editedEntry_ = RecipeEntry{};
    position_ = Count();
}

void TSeznamSur::FillBuffer(const TRawMaterialItem& m, RawMaterialBuffer& b) const {
    b = RawMaterialBuffer{};
    b.warehouse = m.entry.warehouse;
    b.item = m.entry.item;
    b.quantity = m.entry.quantity;
    b.name = m.name;
    b.unit = static_cast<std::uint8_t>(m.unit);
    b.averagePrice = m.averagePrice;
    b.balance = m.balance;
}

void TSeznamSur::GetRecord(std::int32_t index, void* record) {
    FillBuffer(Material(index), *static_cast<RawMaterialBuffer*>(record));
}

void TSeznamSur::TakeOut(std::int32_t index, void* record) {
    const TRawMaterialItem& m = Material(index);
    FillBuffer(m, *static_cast<RawMaterialBuffer*>(record));
    // Everything is copied out before AtFree, because m refers to the item that AtFree destroys.
    editedGroup_ = m.group;
    editedFound_ = m.found;
    editedEntry_ = m.entry;
    position_ = index;
    AtFree(index);
}

void TSeznamSur::TakeIn(void* record) {
    const auto& b = *static_cast<const RawMaterialBuffer*>(record);
    auto* m = new TRawMaterialItem;
    m->entry.warehouse = b.warehouse;
    m->entry.item = b.item;
    m->entry.quantity = b.quantity;
    m->name = b.name.Str();
    m->unit = b.unit;
    m->averagePrice = b.averagePrice.ToDouble();
    m->balance = b.balance.ToDouble();
    m->group = editedGroup_;
    // A raw material still without its card stays marked until another card is chosen.
    const bool sameCard =
        b.warehouse == editedEntry_.warehouse && b.item.View() == editedEntry_.item.View();
    // Changing only the quantity of a material without a card keeps it marked as missing; choosing
    // another warehouse or item sets the mark to found.
    m->found = sameCard ? editedFound_ : true;
    // The sort that follows is stable, so position_ decides the place only among lines with an
    // equal group byte, in practice the ungrouped ones.
    AtInsert(std::clamp(position_, 0, Count()), m);
    SortByGroup();
}

// Takes the group and position from highestGroup_ and nextPosition_, which FormGroup sets
// beforehand: group 2 at position 1 gives 2 * 16 + 1 = 0x21.
void TSeznamSur::SetGroup(std::int32_t index, bool on) {
    ItemAt<TRawMaterialItem>(index)->group =
        on ? static_cast<std::uint8_t>(highestGroup_ * 16 + nextPosition_) : std::uint8_t{0};
}

// Remaining groups keep their numbers: when group 1 of two is dissolved, the highest stays 2.
void TSeznamSur::RecountGroups() {
    int highest = 0;
    for (std::int32_t i = 0; i < Count(); ++i)
        highest = std::max(highest, GroupOf(Material(i).group));
    highestGroup_ = static_cast<std::uint8_t>(highest);
}

void TSeznamSur::SortByGroup() {
    std::vector<TRawMaterialItem*> items;
    for (std::int32_t i = 0; i < Count(); ++i) items.push_back(ItemAt<TRawMaterialItem>(i));
    std::stable_sort(
        items.begin(), items.end(),
        [](const TRawMaterialItem* a, const TRawMaterialItem* b) { return a->group < b->group; });
    // DeleteAll empties the list without freeing the items, whose pointers go straight back in the
    // new order.
    DeleteAll();
    for (auto* m : items) AtInsert(Count(), m);
    ClearCache();
}

bool TSeznamSur::MoveInGroup(int direction, std::int32_t& index) {
    const std::int32_t other = direction == 0 ? index - 1 : index + 1;
    if (index < 0 || index >= Count() || other < 0 || other >= Count()) return false;
    auto* a = ItemAt<TRawMaterialItem>(index);
    auto* b = ItemAt<TRawMaterialItem>(other);
    if (GroupOf(a->group) != GroupOf(b->group)) return false;
    // The items change places; the group bytes stay where they were, so the
    // positions stay ascending in list order.
    std::swap(*a, *b);
    std::swap(a->group, b->group);
    // The index follows the moved item, so the caller's selection stays on it; a refused move
    // leaves the index alone.
    index = other;
    ClearCache();
    return true;
}

void TSeznamSur::FormGroup(const std::vector<std::int32_t>& selected) {
    highestGroup_ = static_cast<std::uint8_t>(highestGroup_ + 1);
    nextPosition_ = 0;
    for (std::int32_t index : selected) {
        SetGroup(index, true);
        nextPosition_ = static_cast<std::uint8_t>(nextPosition_ + 1);
    }
    SortByGroup();
}

void TSeznamSur::DissolveGroup(const std::vector<std::int32_t>& selected) {
    for (std::int32_t index : selected) SetGroup(index, false);
    // The recount needs the cleared bytes, and it lets the next FormGroup reuse a number freed at
    // the top.
    RecountGroups();
    SortByGroup();
}

}  // namespace kavlen
