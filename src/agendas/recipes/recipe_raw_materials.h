#pragma once
// TSeznamSur: the raw materials of one recipe, with their groups of
// alternatives (recipe_records.h), and the look-up of a raw material's card.
//
// The list is built from a RecipeRecord, each entry completed from its stock
// card, and written back with StoreIntoRecipe, which also computes the
// calculated cost: every ungrouped entry and, of each group, the first entry
// in list order count quantity × average price.
//
// A raw material whose card is missing (another month, a warehouse not yet
// carried over) stays in the list with zero balance and price and `found`
// false, and is stored back unchanged, until the user deletes it.
//
// After every grouping command and every edit the list is in ascending order
// of the whole group byte: ungrouped entries first, then group 1 in position
// order, group 2, and so on.

#include <cstdint>
#include <string>
#include <vector>

#include "agendas/recipes/recipe_records.h"
#include "base/access_collection.h"

namespace kavlen {

struct TRawMaterialItem {
    RecipeEntry entry{};
    std::string name;  // at most 30 characters
    int unit = 0;
    double averagePrice = 0;
    double balance = 0;
    std::uint8_t group = 0;  // group byte
    bool found = false;      // the stock card exists
};

// The grouping operations of a raw-material list; all empty in the base.
class TSeznamSur_ : public TAccessCollection {
public:
    TSeznamSur_(std::int32_t aLimit, std::int32_t aDelta) : TAccessCollection(aLimit, aDelta) {}

    virtual void SetGroup(std::int32_t /*index*/, bool /*on*/) {}
    virtual void RecountGroups() {}
    virtual void SortByGroup() {}
    // direction 0 up, 1 down; the base refuses.
    virtual bool MoveInGroup(int /*direction*/, std::int32_t& /*index*/) { return false; }
};

class TSeznamSur : public TSeznamSur_ {
public:
    explicit TSeznamSur(const RecipeRecord& recipe);
    ~TSeznamSur() override;

    void FreeItem(Item item) override;
    void GetText(std::int32_t index, std::string& line) override;
    void SetNew(void* record) override;
    void TakeIn(void* record) override;
    void TakeOut(std::int32_t index, void* record) override;
    void GetRecord(std::int32_t index, void* record) override;
    std::int32_t RecordSize() override { return sizeof(RawMaterialBuffer); }

    void SetGroup(std::int32_t index, bool on) override;
    void RecountGroups() override;
    void SortByGroup() override;
    bool MoveInGroup(int direction, std::int32_t& index) override;

    // The grouping commands over the selected lines (indexes in list order).
    void FormGroup(const std::vector<std::int32_t>& selected);
    void DissolveGroup(const std::vector<std::int32_t>& selected);

    // Writes the list into the record's entries, group bytes, count and cost;
    // entries above the count keep their old contents.
    void StoreIntoRecipe(RecipeRecord& recipe) const;

    const TRawMaterialItem& Material(std::int32_t index) const {
        return *ItemAt<TRawMaterialItem>(index);
    }
    int HighestGroup() const { return highestGroup_; }

private:
    void FillBuffer(const TRawMaterialItem& item, RawMaterialBuffer& buffer) const;

    std::uint8_t highestGroup_ = 0;
    std::uint8_t nextPosition_ = 0;
    std::uint8_t editedGroup_ = 0;
    bool editedFound_ = true;
    RecipeEntry editedEntry_{};
    std::int32_t position_ = 0;
};

// LookupStockItem of the buffer's warehouse and item: fills name (30
// characters), unit, average price and balance. False when the warehouse or
// the card does not exist.
bool LookupRawMaterial(RawMaterialBuffer& buffer);
// Opens the warehouse's card file as the program-wide one; true when it is usable.
bool WarehouseCardsOpen(int warehouseNumber);

}  // namespace kavlen
