#pragma once
// The records of the purchase orders the firm sends to its suppliers, as they
// lie on disk (little-endian, packed; Real = the 6-byte real, Date = day
// number from 1 January 1900, String[n] = length byte and n characters,
// Kamenický).
//
//   KVO02<u>.IND       SentOrderRecord (163) behind the indexed file's slots
//   KVO02<u>A.M<mm>    SentOrderLineRecord (74), no header; a note line is
//                      the same record with warehouse -1 (SentOrderNoteRecord)
//   ObjPol.$$$         SentOrderLineExtract (60): one per item line
//
// Order key: the number right-aligned in six characters ("     1").

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "base/numbers/real48.h"
#include "base/text/short_string.h"

namespace kavlen {

#pragma pack(push, 1)
struct SentOrderRecord {
    ShortString<6> key;         // 0: order number, right-aligned
    std::uint16_t issued;       // 7: date of issue
    std::int16_t partner;       // 9: supplier
    std::uint16_t delivery;     // 11: delivery date
    std::int16_t bankAccount;   // 13: the firm's bank account, 0 none
    ShortString<50> place;      // 15: place of delivery
    ShortString<50> transport;  // 66
    ShortString<40> handledBy;  // 117
    std::uint8_t flags;         // 158: kSentOrder*
    std::int32_t firstLine;     // 159: record of the first line, -1 none
};

struct SentOrderLineRecord {
    std::int32_t warehouse;      // 0: ZZSSS; -1 a note line
    ShortString<10> item;        // 4: stored item key
    Real48 price;                // 15: per base unit of the card
    std::uint8_t secondUnit;     // 21: 1 quantity in the card's second unit
    Real48 quantity;             // 22: in the unit of byte 21
    Real48 baseQuantity;         // 28: in base units
    Real48 covered;              // 34: received so far, base units
    std::uint16_t coverDate;     // 40: last coverage, 0 none
    std::int32_t coverDocument;  // 42: last covering document, 0 none
    std::int32_t orderNumber;    // 46: the order key as a number
    std::uint8_t reserved[20];   // 50: zero
    std::int32_t nextLine;       // 70: next line of the order, -1 last
};

// A note line seen through its own layout.
struct SentOrderNoteRecord {
    std::int32_t warehouse;  // 0: -1
    ShortString<32> note;    // 4
    std::uint8_t zero[33];   // 37
    std::int32_t nextLine;   // 70
};

struct SentOrderLineExtract {
    ShortString<6> order;        // 0: copy of the order key
    std::uint16_t issued;        // 7
    std::uint16_t delivery;      // 9
    std::int32_t partner;        // 11
    ShortString<6> partnerType;  // 15: empty unless a report fills it
    std::int32_t warehouse;      // 22: ZZSSS
    ShortString<15> item;        // 26: ItemKeyText of the item
    Real48 quantity;             // 42: ordered in base units (open-order reports: remaining)
    Real48 covered;              // 48
    std::uint16_t coverDate;     // 54
    std::int32_t coverDocument;  // 56
};
#pragma pack(pop)

static_assert(sizeof(SentOrderRecord) == 163);
static_assert(sizeof(SentOrderLineRecord) == 74);
static_assert(sizeof(SentOrderNoteRecord) == 74);
static_assert(offsetof(SentOrderNoteRecord, nextLine) == offsetof(SentOrderLineRecord, nextLine));
static_assert(sizeof(SentOrderLineExtract) == 60);

// SentOrderRecord.flags
inline constexpr std::uint8_t kSentOrderActive = 0x01;
inline constexpr std::uint8_t kSentOrderHeld = 0x02;     // a station edits or holds it
inline constexpr std::uint8_t kSentOrderCovered = 0x04;  // every line received

inline constexpr std::int32_t kSentOrderRecLen = 163;
inline constexpr std::int32_t kSentOrderBlockFactor = 20;
inline constexpr std::int32_t kSentOrderNoteWarehouse = -1;

// "     1": the number right-aligned in six characters.
std::string SentOrderKey(std::int32_t number);
// The key read as a number (blanks ignored); 0 when it holds anything else.
std::int32_t SentOrderKeyNumber(std::string_view key);

inline bool IsSentNoteLine(const SentOrderLineRecord& line) {
    return line.warehouse < 0;
}
std::string SentNoteText(const SentOrderLineRecord& line);
void SetSentNoteText(SentOrderLineRecord& line, std::string_view text);
// Covered quantity not below the base quantity.
bool SentLineCovered(const SentOrderLineRecord& line);

}  // namespace kavlen
