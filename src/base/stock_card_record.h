#pragma once
// StockCardRecord: the 229-byte stock card of one item in one warehouse and
// month, the record of the card file. The card file belongs to the stock
// cards; the layout stands here, low in the library order, because the shared
// rules and the label printer read it too.

#include <cstdint>

#include "base/real48.h"
#include "base/short_string.h"

namespace kavlen {

#pragma pack(push, 1)
struct StockCardRecord {
    ShortString<10> item;             // 0: stored item key, the record key
    std::uint8_t flags;               // 11: bit 0 active (set on a new card)
    std::int16_t weight;              // 12: scaled word; the shelf number where labels number shelves
    std::uint8_t unit;                // 14
    std::int16_t lastIssue;           // 15: period code
    Real48 averagePrice;              // 17
    ShortString<30> name;             // 23
    std::uint8_t vatCode;             // 54
    Real48 balanceQuantity;           // 55
    Real48 balanceValue;              // 61
    Real48 yearOpeningQuantity;       // 67
    Real48 yearOpeningValue;          // 73
    Real48 monthOpeningQuantity;      // 79
    Real48 monthOpeningValue;         // 85
    Real48 receiptsQuantity;          // 91
    Real48 receiptsValue;             // 97
    Real48 purchasesQuantity;         // 103
    Real48 purchasesValue;            // 109
    Real48 issuesQuantity;            // 115
    Real48 settledIssueValue;         // 121
    Real48 salesQuantity;             // 127
    Real48 salesValue;                // 133
    Real48 averageIssueQuantity;      // 139: issued at average price, current month
    std::int32_t monthLinks[12];      // 145
    std::int32_t tail;                // 193
    Real48 minimumStock;              // 197
    Real48 maximumStock;              // 203
    std::uint8_t secondUnit;          // 209
    Real48 coefficient;               // 210
    Real48 averageIssueValue;         // 216: issued at average price, current month
    std::uint8_t materialGroup;       // 222
    std::int16_t lastReceipt;         // 223: period code
    std::uint8_t markup;              // 225
    std::uint8_t reserved[3];         // 226

    // The label printer's shelf number: the word at byte 12.
    std::int16_t ShelfNumber() const { return weight; }
};
#pragma pack(pop)
static_assert(sizeof(StockCardRecord) == 229, "the card file's record");

}  // namespace kavlen
