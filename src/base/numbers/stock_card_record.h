#pragma once
// StockCardRecord: the 229-byte stock card of one item in one warehouse and
// month, the record of the card file. The card file belongs to the stock
// cards; the layout stands here, low in the library order, because the shared
// rules and the label printer read it too.

#include <cstdint>

#include "base/numbers/real48.h"
#include "base/text/short_string.h"

namespace kavlen {

#pragma pack(push, 1)
struct StockCardRecord {
    ShortString<10> item;         // 0: stored item key, the record key
    std::uint8_t flags;           // 11: bit 0 active (set on a new card)
    std::int16_t weight;          // 12: scaled word; the shelf number where labels number shelves
    std::uint8_t unit;            // 14
    std::int16_t lastIssue;       // 15: period code
    Real48 averagePrice;          // 17
    ShortString<30> name;         // 23
    std::uint8_t vatCode;         // 54
    Real48 balanceQuantity;       // 55
    Real48 balanceValue;          // 61
    Real48 yearOpeningQuantity;   // 67
    Real48 yearOpeningValue;      // 73
    Real48 monthOpeningQuantity;  // 79
    Real48 monthOpeningValue;     // 85
    Real48 receiptsQuantity;      // 91
    Real48 receiptsValue;         // 97
    Real48 purchasesQuantity;     // 103
    Real48 purchasesValue;        // 109
    Real48 issuesQuantity;        // 115
    Real48 settledIssueValue;     // 121
    Real48 salesQuantity;         // 127
    Real48 salesValue;            // 133
    Real48 averageIssueQuantity;  // 139: issued at average price, current month
    std::int32_t monthLinks[12];  // 145
    std::int32_t tail;            // 193
    Real48 minimumStock;          // 197
    Real48 maximumStock;          // 203
    std::uint8_t secondUnit;      // 209
    Real48 coefficient;           // 210
    Real48 averageIssueValue;     // 216: issued at average price, current month
    std::uint8_t materialGroup;   // 222
    std::int16_t lastReceipt;     // 223: period code
    std::uint8_t markup;          // 225
    std::uint8_t reserved[3];     // 226

    // The label printer's shelf number: the word at byte 12.
    std::int16_t ShelfNumber() const { return weight; }
};

// Record 0 of the card file: the engine's header, then the file's own period.
struct StockCardFileHeader {
    std::uint8_t engine[14];     // 0: IndexedFileHeader
    std::int16_t month;          // 14: 1..12
    std::int16_t year;           // 16: two-digit year
    std::int16_t closeDay;       // 18: day number of the last close
    std::uint8_t closed;         // 20: 1, written at every close
    std::uint8_t reserved[208];  // 21
};

// The card name index (KVM<ZZ><SSS>.J<mm>): Czech name order.
struct CardNameIndexRecord {
    ShortString<45> key;     // 0: name upper-cased in 30, then the item-key text in 15
    std::uint16_t position;  // 46: physical position of the card
};

// The month's item index over every warehouse (KVM-IND.M<mm>).
struct ItemIndexRecord {
    ShortString<20> key;     // 0: item-key text (15) + warehouse number in 5 digits
    ShortString<30> name;    // 21
    Real48 averagePrice;     // 52
    Real48 balanceQuantity;  // 58
};

// The item index by name (KVM-IND_.M<mm>), plain records in byte order of the name.
struct ItemIndexNameRecord {
    ShortString<30> name;  // 0: without accents, upper case
    std::int32_t logical;  // 31: logical number in the item index
};

// The limits of a warehouse's items (KVM<ZZ><SSS>.LIM, .LUP), for every month.
struct LimitsRecord {
    ShortString<10> item;       // 0: stored item key
    std::uint8_t zero;          // 11
    Real48 minimumStock;        // 12
    Real48 maximumStock;        // 18
    std::int16_t flags;         // 24: the card's flag byte without bit 0
    std::uint8_t markup;        // 26
    std::uint8_t reserved[17];  // 27
};
#pragma pack(pop)
static_assert(sizeof(StockCardRecord) == 229, "the card file's record");
static_assert(sizeof(StockCardFileHeader) == 229, "the card file's header record");
static_assert(sizeof(CardNameIndexRecord) == 48, "the name index's record");
static_assert(sizeof(ItemIndexRecord) == 64, "the item index's record");
static_assert(sizeof(ItemIndexNameRecord) == 35, "the item index's by-name record");
static_assert(sizeof(LimitsRecord) == 44, "the limits record");

}  // namespace kavlen
