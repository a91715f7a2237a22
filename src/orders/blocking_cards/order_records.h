#pragma once
// The records of received orders and of the blocking cards, as they lie on
// disk (little-endian, packed; Real = the 6-byte real, Date = day number from
// 1 January 1900, String[n] = length byte and n characters, Kamenický).
//
//   KVO01<u>.IND   OrderRecord (132) behind the indexed file's slots
//   KVO01<u>.POL   OrderLineRecord (149), OrderNoteRecord (149) among them
//   NOVEOB<cc>.DAT OrderBatchRecord (150): type byte and a record
//   KVB01<u>.DAT   BlockingCardRecord (62) behind the indexed file's slots
//
// Order key: two characters of the order source code (two blanks for none)
// and the six-digit number ("  000012"). Order reference, carried by cards,
// document lines and links: two-digit year × 1,000,000 + order number,
// always written as eight digits.

#include <cstdint>
#include <string>
#include <string_view>

#include "base/numbers/real48.h"
#include "base/text/short_string.h"

namespace kavlen {

#pragma pack(push, 1)
struct OrderRecord {
    ShortString<8> key;         // 0
    std::uint16_t received;     // 9: date received
    std::int16_t customer;      // 11: partner number
    std::uint16_t delivery;     // 13: date of delivery
    std::int32_t deliveryNote;  // 15
    ShortString<30> text19;     // 19: carried, never interpreted
    ShortString<15> text50;     // 50: carried, never interpreted
    std::int16_t payment;       // 66: 0 "přev. příkazem", 1 "hotově"
    std::int16_t dealer;        // 68
    Real48 discount;            // 70: per cent for the whole order
    std::int16_t flags;         // 76: kOrder*
    std::int32_t firstLine;     // 78: record of the first line, -1 none
    ShortString<40> note;       // 82
    std::uint8_t reserved[9];   // 123
};

struct OrderLineRecord {
    std::int32_t warehouse;        // 0: ZZSSS
    ShortString<10> item;          // 4: stored item key
    Real48 quantity;               // 15: ordered, card's unit
    Real48 price;                  // 21: unit sale price
    Real48 covered;                // 27: delivered so far
    std::uint16_t coverDate;       // 33: last covering document's date
    std::int32_t coverDocument;    // 35: last covering document's number
    Real48 discount;               // 39: per cent
    Real48 surcharge;              // 45: per cent
    Real48 real51;                 // 51: carried
    Real48 netPrice;               // 57: after surcharge and discount
    ShortString<10> text63;        // 63: carried
    std::uint8_t reserved74[2];    // 74
    std::uint16_t date76;          // 76: carried
    ShortString<10> text78;        // 78: carried
    ShortString<3> text89;         // 89: carried
    std::uint8_t reserved93[6];    // 93
    std::int32_t noteLink;         // 99: record of the note, 0 none
    std::uint8_t unit;             // 103: 0..30, 99 "komplet"
    Real48 unitQuantity;           // 104: in the line's unit when it differs, else 0
    std::uint8_t reserved110[29];  // 110
    std::int32_t orderNumber;      // 139: numeric value of the order key
    std::int16_t flags;            // 143: kLine*
    std::int32_t nextLine;         // 145: next line of the order, -1 end
};

struct OrderNoteRecord {
    ShortString<60> note;   // 0
    std::uint8_t rest[88];  // 61: zero
};

struct OrderBatchRecord {
    std::uint8_t type;          // 0: 1 order, 2 line, 3 note of the next line
    std::uint8_t payload[149];  // 1
};

struct BlockingCardRecord {
    ShortString<32> key;        // 0: BlockingCardKey
    std::uint16_t delivery;     // 33: delivery date of the order, 0 none
    Real48 quantity;            // 35: blocked, stock units
    std::uint16_t validUntil;   // 41: 0 = no limit
    std::uint8_t reserved[18];  // 43: zeros (a card in an edit dialog: card_edit_lock.h)
    std::uint8_t live;          // 61: 1 live, 0 dead
};
#pragma pack(pop)

static_assert(sizeof(OrderRecord) == 132);
static_assert(sizeof(OrderLineRecord) == 149);
static_assert(sizeof(OrderNoteRecord) == 149);
static_assert(sizeof(OrderBatchRecord) == 150);
static_assert(sizeof(BlockingCardRecord) == 62);

// OrderRecord.flags
inline constexpr std::int16_t kOrderActive = 0x0001;
inline constexpr std::int16_t kOrderHeld = 0x0002;     // a station edits it
inline constexpr std::int16_t kOrderCovered = 0x0004;  // delivered in full
// Set while a batch is being taken in: the order's lines may be incomplete
// (a take-in that stopped inside it is undone by the next one).
inline constexpr std::int16_t kOrderTakingIn = 0x0008;
inline constexpr std::int16_t kOrderBatchCleared = 0x0060;
// One of the marks a batch order arrives with; the orders window clears it
// by hand (324).
inline constexpr std::int16_t kOrderMark40 = 0x0040;

// OrderLineRecord.flags
inline constexpr std::int16_t kLineNew = 0x0001;
inline constexpr std::int16_t kLineOrderDeleted = 0x0002;
inline constexpr std::int16_t kLineCovered = 0x0004;
inline constexpr std::int16_t kLineSetComponent = 0x0008;
inline constexpr std::int16_t kLineDeleted = 0x0080;

inline constexpr std::int32_t kOrderRecLen = 132;
inline constexpr std::int32_t kOrderLineRecLen = 149;
inline constexpr std::int32_t kOrderBatchRecLen = 150;
inline constexpr std::int32_t kBlockingCardRecLen = 62;

// The number of an order key: its last six characters, blanks read as 0;
// a key whose number part holds anything else gives 0.
std::int32_t OrderKeyNumber(std::string_view key);
// Prefix (two characters) + the number with leading zeros to six digits.
std::string OrderKeyOf(std::string_view prefix, std::int32_t number);
// The key prefix of new orders: OrderSourceCode, two blanks for "??".
std::string OrderKeyPrefix();
// yy × 1,000,000 + number.
std::int32_t OrderReference(int yy, std::int32_t number);
// OrderReference as eight digits with leading zeros.
std::string OrderReferenceText(int yy, std::int32_t number);
// The key shown in lists: a leading run of "0" turned into blanks; with
// `strip` (messages) the number alone, without leading blanks and zeros.
std::string OrderKeyShown(std::string_view key, bool strip);

// The covered quantity (at least 0.009) is not below the ordered one.
bool LineCovered(const OrderLineRecord& line);

}  // namespace kavlen
