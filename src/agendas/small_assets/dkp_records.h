#pragma once
// The register of small assets in use (DKP): the item key, the records of the
// month's state file and movement files, and the table of movement types.
//
// An item is its plant (2 digits), centre (3), responsible place (6) and
// inventory number (6). Its key packs those 17 digits two to a byte, high
// nibble first, the last digit followed by the nibble F, as a length-prefixed
// string of 9, so comparing keys byte by byte orders the items by plant,
// centre, place and number.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "base/numbers/real48.h"
#include "base/text/short_string.h"

namespace kavlen {

using DkpItemKey = ShortString<9>;
static_assert(sizeof(DkpItemKey) == 10);

// Nine bytes 00, and the key of 99/999/999999/999999.
DkpItemKey DkpLowSentinel();
DkpItemKey DkpHighSentinel();

// The key of an item; nothing when a number is negative or wider than its
// digits (plant above 99, centre above 999, place or number above 999999).
std::optional<DkpItemKey> MakeDkpKey(std::int32_t plant, std::int32_t centre, std::int32_t place,
                                     std::int32_t inventory);
// 0 equal, -1 when the first is lower, 1 when it is higher (bytewise).
int CompareDkpKeys(const DkpItemKey& a, const DkpItemKey& b);

#pragma pack(push, 1)
// One item in use at the end of a month (DKPM01.M<mm>).
struct DkpStateRecord {
    DkpItemKey key;              // 0
    std::int16_t plant = 0;      // 10
    std::int16_t centre = 0;     // 12
    std::int32_t place = 0;      // 14: responsible place
    std::int32_t inventory = 0;  // 18: inventory number
    ShortString<30> name;        // 22: file code page
    Real48 unitPrice;            // 53
    Real48 quantity;             // 59: in use
    Real48 value;                // 65: koruny
    std::uint16_t included = 0;  // 71: date of inclusion MMYY
};

// One movement (DKPD01.M<mm> entered, DKPD02.M<mm> taken over from stock).
// The field order is the movement dialog's.
struct DkpMovementRecord {
    std::uint16_t status = 0;      // 0: 0x80 = deleted
    std::uint8_t type = 0;         // 2
    std::int32_t document = 0;     // 3
    std::uint16_t date = 0;        // 7: DDMM
    std::int16_t plant = 0;        // 9: source side
    std::int16_t centre = 0;       // 11
    std::int32_t place = 0;        // 13
    std::int32_t inventory = 0;    // 17
    ShortString<30> name;          // 21
    Real48 unitPrice;              // 52
    Real48 quantity;               // 58
    std::int16_t toPlant = 0;      // 64: receiving side
    std::int16_t toCentre = 0;     // 66
    std::int32_t toPlace = 0;      // 68
    std::int32_t toInventory = 0;  // 72
    std::uint16_t included = 0;    // 76: date of inclusion MMYY
};
#pragma pack(pop)
static_assert(sizeof(DkpStateRecord) == 73);
static_assert(offsetof(DkpStateRecord, name) == 22 && offsetof(DkpStateRecord, included) == 71);
static_assert(sizeof(DkpMovementRecord) == 78);
static_assert(offsetof(DkpMovementRecord, name) == 21 &&
              offsetof(DkpMovementRecord, toPlant) == 64);

inline constexpr std::int32_t kDkpStateBlockFactor = 20;
inline constexpr std::uint16_t kDkpMovementDeleted = 0x80;

bool IsActiveDkpMovement(const DkpMovementRecord& movement);
void MarkDkpMovementDeleted(DkpMovementRecord& movement);
// Zeroes everything but the name.
void ClearDkpMovement(DkpMovementRecord& movement);

// The key of a state record's own numbers (the stored key when they are out of range).
DkpItemKey DkpKeyOf(const DkpStateRecord& record);

// The name of a movement type (file code page); every code outside the table
// is a movement taken over from stock: "Převzetí DKP ze Kavlen".
std::string DkpMovementTypeName(int code);
// The codes of the table, in its order.
inline constexpr std::uint8_t kDkpMovementTypes[] = {1, 40, 41, 42, 50, 80, 81, 82, 96, 99};

}  // namespace kavlen
