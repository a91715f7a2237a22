#pragma once
// The records of the stock-status reports' work files.
//
// StockListRecord: one per stock card of each selected warehouse (and, with
// sales, one per item sold in a warehouse; in the inventory list one per
// counted line) in WORK.$$$ of the run's work folder. The record is
// zero-filled before a card is converted; a record whose live byte is 0 is
// dropped by the sort.
//
// StatRecord: one per sold line in the sales-statistics work file
// (WORK001.Dat or WORK.$$$), merged and ordered by SortStatWorkFile.
//
// Integers little-endian, Real48 the 6-byte real, texts length-prefixed in
// the file code page.

#include <cstdint>

#include "base/numbers/real48.h"
#include "base/text/short_string.h"

namespace kavlen {

#pragma pack(push, 1)
struct StockListRecord {
    std::uint8_t live;         // 0: 1 = live
    ShortString<6> warehouse;  // 1: ZZ/SSS (the centre alone in short numbering)
    std::uint8_t nonStock;     // 8: inventory list: the group is booked outside the stock accounts
    std::uint16_t shelf;       // 9: shelf number (weight in tenths in the weight mode)
    std::int32_t materialGroup;       // 11
    std::uint16_t supplier;           // 15: by-supplier balance list only
    std::uint8_t cardFlags;           // 17
    std::uint8_t intrastat;           // 18: 1 = Intrastat supplement present
    ShortString<10> intrastatCode;    // 19
    Real48 intrastatWeight;           // 30
    ShortString<2> intrastatCountry;  // 36
    ShortString<15> item;             // 39: item-key text
    ShortString<30> name;             // 55
    std::uint16_t source;  // 86: 0 a stock card, 1 a sales record (inventory: a counted line)
    Real48 salePrices[5];  // 88: A to E of the price list
    Real48 purchasePrice;  // 118
    std::uint8_t unit;     // 124
    std::uint16_t
        lastIssue;  // 125: first day of the month of the last issue; 0xFFFF blank after reading
    char marker;    // 127: "*" when the date is the last receipt's
    std::uint8_t vatCode;     // 128
    Real48 unitPrice;         // 129
    Real48 balanceQuantity;   // 135
    Real48 balanceValue;      // 141
    Real48 openingQuantity;   // 147
    Real48 openingValue;      // 153
    Real48 receiptsQuantity;  // 159
    Real48 receiptsValue;     // 165
    Real48 issuesQuantity;    // 171
    Real48 issuesValue;       // 177
    Real48 salesQuantity;     // 183
    Real48 salesValue;        // 189
    Real48 minimumStock;      // 195
    Real48 maximumStock;      // 201
    Real48 openOrders;        // 207: stock limits only
    std::uint8_t secondUnit;  // 213
    Real48 coefficient;       // 214
    Real48 profit;            // 220
    Real48 profitPercent;     // 226
    Real48 countedQuantity;   // 232: inventory list, counted lines only
};

struct StatRecord {
    std::uint16_t date;          // 0: day number of the document (or the invoice's issue)
    std::int32_t document;       // 2: document number; an invoice's own items: the invoice number
    std::uint8_t movementType;   // 6
    std::int32_t warehouse;      // 7: ZZSSS; cleared by the sort unless summing by warehouses
    std::int32_t lineWarehouse;  // 11: ZZSSS, never cleared
    std::int32_t groupKey;       // 15: by summing mode
    std::int16_t partner;        // 19
    ShortString<1> station;      // 21: station letter of the document file
    ShortString<6> partnerType;  // 23
    ShortString<20> item;        // 30: item-key text or a replacement key
    ShortString<2> keyPrefix;    // 51
    ShortString<30> name;        // 54
    std::uint16_t month;         // 85: 1 to 12 when summing by months, else 0
    std::uint8_t grade;          // 87: quality grade, 1 when grades do not apply
    Real48 value;                // 88: in the chosen unit
    Real48 weight;               // 94: the weighing pass's total of the record's key
    Real48 purchaseValue;        // 100
    Real48 saleValue;            // 106
    Real48 quantity;             // 112
    Real48 cumulative;           // 118: cumulative sale value, or value at price level A
    Real48 discount;             // 124: percent
};
#pragma pack(pop)
static_assert(sizeof(StockListRecord) == 238, "the stock-status work record");
static_assert(sizeof(StatRecord) == 130, "the sales-statistics work record");

}  // namespace kavlen
