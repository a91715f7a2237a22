#pragma once
// Recipes of raw materials in the card test warehouse.

#include <fstream>
#include <string_view>
#include <vector>

#include "agendas/recipes/recipe_records.h"
#include "core/program/data_file_names.h"
#include "core/program/item_keys.h"
#include "platform/host_path.h"
#include "stock/posting/stock_card_test_support.h"

namespace kavlen::testing {

// Raw materials of warehouse 01/001: (item, group byte, quantity per unit).
struct Raw {
    const char* item;
    std::uint8_t group;
    double quantity;
};

inline RecipeRecord RecipeOf(const std::vector<Raw>& raws, int count = -1) {
    RecipeRecord r{};
    r.inUse = 1;
    for (std::size_t i = 0; i < raws.size(); ++i) {
        r.entries[i].warehouse = kCardWarehouse;
        r.entries[i].item = TextToItemKey(raws[i].item, ItemKeyType());
        r.entries[i].quantity = raws[i].quantity;
        r.groups[i] = raws[i].group;
    }
    r.count = static_cast<std::uint16_t>(count < 0 ? static_cast<int>(raws.size()) : count);
    return r;
}

// A live recipe as a new one is stored: product (stored item key) and name.
inline RecipeRecord LiveRecipe(std::string_view storedProduct, std::string_view name) {
    RecipeRecord r{};
    r.inUse = 1;
    r.product = storedProduct;
    r.name = name;
    r.unused478 = -1;
    return r;
}

// The recipe file holding exactly these records.
inline void WriteRecipeFile(const std::vector<RecipeRecord>& records) {
    std::ofstream out(HostPath(KS3M02DatPath()), std::ios::binary | std::ios::trunc);
    for (const auto& r : records) out.write(reinterpret_cast<const char*>(&r), sizeof r);
}

}  // namespace kavlen::testing
