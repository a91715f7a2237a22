#pragma once
// The recipe file KS3M02.DAT in the company data directory: fixed 522-byte
// records (RecipeRecord) addressed by record number from 0, no header. A
// record is never reused: deleting clears its in-use byte and leaves it.
//
// Texts are length-prefixed in the file code page, reals are Real48,
// integers little-endian. A recipe holds up to 20 raw materials
// (RecipeEntry); `count` may say more in a damaged file, and every reader
// takes at most kRecipeMaxEntries.
//
// Group byte of entry i: the high nibble is the group of alternatives
// (0 = none, 1..15), the low nibble the entry's position inside its group.

#include <cstdint>

#include "base/numbers/real48.h"
#include "base/text/short_string.h"

namespace kavlen {

inline constexpr int kRecipeMaxEntries = 20;

#pragma pack(push, 1)
struct RecipeEntry {
    std::int32_t warehouse;  // 0: ZZSSS (plant × 1000 + centre)
    ShortString<10> item;    // 4: stored item key
    Real48 quantity;         // 15: raw material per unit of product
};
static_assert(sizeof(RecipeEntry) == 21, "a raw material of a recipe");

struct RecipeRecord {
    std::uint8_t inUse;        // 0: 1 live, 0 deleted
    ShortString<10> product;   // 1: stored item key (numbered recipes: from the number)
    ShortString<30> name;      // 12
    std::uint8_t unit;         // 43: unit of measure 0..30
    Real48 plannedProduction;  // 44: "plán. výroba"
    Real48 cost;               // 50: "kalk.cena" of one unit
    RecipeEntry entries[kRecipeMaxEntries];  // 56
    std::uint16_t count;                     // 476: used entries (readers take at most 20)
    std::int32_t unused478;                  // 478: -1 in a new record, carried as it is
    std::uint16_t jobCode;                   // 482: 0 in the file; the in-memory job code
    Real48 overheadCoefficient;              // 484: "koef. rozpouštění režií" (site 392)
    std::uint8_t groups[kRecipeMaxEntries];  // 490: group byte of each entry
    std::uint8_t reserved[12];               // 510: zero in a new record, carried as it is
};
static_assert(sizeof(RecipeRecord) == 522, "the recipe record");

// One raw material in its edit dialog.
struct RawMaterialBuffer {
    std::int32_t warehouse;  // 0
    ShortString<10> item;    // 4
    Real48 quantity;         // 15
    ShortString<30> name;    // 21
    std::uint8_t unit;       // 52
    Real48 averagePrice;     // 53
    Real48 balance;          // 59
};
static_assert(sizeof(RawMaterialBuffer) == 65, "the raw-material buffer");
#pragma pack(pop)

inline int GroupOf(std::uint8_t groupByte) {
    return groupByte >> 4;
}

// Entries the record really holds: its count, at most 20.
inline int RecipeEntryCount(const RecipeRecord& r) {
    return r.count > kRecipeMaxEntries ? kRecipeMaxEntries : r.count;
}

}  // namespace kavlen
