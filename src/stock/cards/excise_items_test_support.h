#pragma once
// Excise-duty items for the tests: a record of a type and what its duty is
// computed from, stored in KVC11.DAT as the items' window stores it.

#include <cstdint>
#include <string_view>

#include "stock/cards/excise_items.h"

namespace kavlen::testing {

// An active record of the type.
inline ExciseItemRecord ExciseItem(int type, double volume, double fixedRate = 0,
                                   double percentage = 0, double retail = 0) {
    ExciseItemRecord r{};
    r.type = static_cast<std::int16_t>(type);
    r.volume = volume;
    r.fixedRate = fixedRate;
    r.percentage = percentage;
    r.retailPrice = retail;
    r.flags = 1;
    return r;
}

// Stores the record as the one of the item (its stored key) in the warehouse
// (ZZSSS).
inline void StoreExciseItem(std::int32_t warehouse, std::string_view storedItem,
                            ExciseItemRecord r) {
    TExciseItemFile file;
    r.key.Assign(ExciseItemKey(warehouse, storedItem));
    r.warehouse = warehouse;
    file.LockWhole();
    file.InsertOrUpdate(&r);
    file.UnlockWhole();
}

}  // namespace kavlen::testing
