#pragma once
// Records of the workshop's job sheets: the job-sheet file KVO04<u>.IND of a
// year (JobSheetRecord, an indexed file with block factor 20), its lines file
// KVO04<u>.POL (JobSheetLine, addressed by record number from 0) and the
// firm's vehicles file Vozidla.Dat (VehicleRecord, by number from 0).
//
// Texts are length-prefixed in the file code page, reals Real48, dates day
// numbers, integers little-endian. The lines file holds two chains for each
// job sheet, singly linked through `next` (-1 = last): the parts and work,
// whose lines have a warehouse number >= 0, and the repair description,
// whose lines have warehouse -1 and their text at offset 4. Records that
// leave a chain stay in the file unreferenced; the file is never compacted.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>

#include "base/numbers/date_num.h"
#include "base/numbers/real48.h"
#include "base/text/short_string.h"

namespace kavlen {

inline constexpr std::int32_t kJobSheetBlockFactor = 20;
inline constexpr std::int32_t kNoLine = -1;

// State flags of a job sheet.
inline constexpr std::uint16_t kJobSheetActive = 0x0001;
inline constexpr std::uint16_t kJobSheetLocked = 0x0002;  // being edited by a station
inline constexpr std::uint16_t kJobSheetInvoiced = 0x0004;

// Chains of a job sheet.
enum JobSheetChainKind : int { kPartsAndWork = 1, kRepairDescription = 2 };

inline constexpr int kEquipmentCount = 13;

#pragma pack(push, 1)
struct JobSheetRecord {
    ShortString<10> number;        // 0: the number right-aligned in 10 (key)
    std::int16_t customer;         // 11: partner number
    ShortString<20> driver;        // 13
    DateNum accepted;              // 34
    DateNum completion;            // 36
    ShortString<20> chassis;       // 38
    ShortString<20> engine;        // 59
    Real48 fuel;                   // 80: litres
    std::int32_t kilometres;       // 86
    ShortString<20> type;          // 90
    ShortString<20> colour;        // 111
    ShortString<12> plate;         // 132
    ShortString<12> mixture;       // 145
    std::uint16_t equipment;       // 158: bit k-1 for equipment item k
    std::uint16_t returnParts;     // 160: 0 "NE", 1 "ANO"
    ShortString<20> technician;    // 162
    Real48 estimate;               // 183: estimated price in CZK
    Real48 reserved189;            // 189: zero in a new record, carried
    Real48 reserved195;            // 195: zero in a new record, carried
    std::uint16_t flags;           // 201
    std::int32_t partsHead;        // 203: first parts-and-work line, -1 none
    std::int32_t descriptionHead;  // 207: first description line, -1 none
    std::uint8_t reserved[50];     // 211
};
static_assert(sizeof(JobSheetRecord) == 261, "the job-sheet record");

struct JobSheetLine {
    std::int32_t warehouse;     // 0: ZZSSS; -1 in a description line
    ShortString<10> item;       // 4: stock item key
    ShortString<30> text;       // 15: the item's name when entered
    Real48 quantity;            // 46
    Real48 price;               // 52: unit sale price in CZK
    Real48 reserved58;          // 58
    std::int32_t sheetNumber;   // 64
    std::uint8_t vatRate;       // 68: VAT rate code from the stock card
    std::uint8_t reserved[50];  // 69
    std::int32_t next;          // 119: next line of the chain, -1 last
};
static_assert(sizeof(JobSheetLine) == 123, "the job-sheet line");

// A description line keeps its text as String[78] over offsets 4..82.
inline constexpr std::size_t kDescriptionOffset = 4;
inline constexpr std::size_t kDescriptionWidth = 78;

struct VehicleRecord {
    std::int16_t customer;    // 0: partner number
    ShortString<12> plate;    // 2
    ShortString<20> chassis;  // 15
    ShortString<20> engine;   // 36
    std::uint8_t inUse;       // 57: 1 in use, 0 deleted
};
static_assert(sizeof(VehicleRecord) == 58, "the vehicle record");
#pragma pack(pop)

// The equipment items, each padded to 12 characters (UTF-8 here; the
// files and the print take them through the code page).
inline constexpr std::string_view kEquipmentNames[kEquipmentCount] = {
    "Rezerva     ", "Zvedák      ", "Nářadí      ", "Lékárnička  ", "Anténa      ",
    "Autorádio   ", "Příd.světla ", "Potahy      ", "Reproduktory", "Hustilka    ",
    "Has.přístroj", "Trojúhelník ", "Vlečné lano "};

inline bool IsJobSheetActive(const JobSheetRecord& r) {
    return (r.flags & kJobSheetActive) != 0;
}
inline bool IsJobSheetInvoiced(const JobSheetRecord& r) {
    return (r.flags & kJobSheetInvoiced) != 0;
}
inline void ClearJobSheetInvoiced(JobSheetRecord& r) {
    r.flags &= static_cast<std::uint16_t>(~kJobSheetInvoiced);
}

inline std::string_view DescriptionText(const JobSheetLine& line) {
    const auto* bytes = reinterpret_cast<const char*>(&line) + kDescriptionOffset;
    const std::size_t n =
        std::min<std::size_t>(static_cast<std::uint8_t>(bytes[0]), kDescriptionWidth);
    return {bytes + 1, n};
}
// Warehouse -1 and the text cut to 78 (the rest of the line as it was).
inline void SetDescriptionText(JobSheetLine& line, std::string_view text) {
    line.warehouse = -1;
    auto* bytes = reinterpret_cast<char*>(&line) + kDescriptionOffset;
    const std::size_t n = std::min(text.size(), kDescriptionWidth);
    bytes[0] = static_cast<char>(n);
    std::memcpy(bytes + 1, text.data(), n);
    std::memset(bytes + 1 + n, 0, kDescriptionWidth - n);
}

inline std::int32_t& ChainHead(JobSheetRecord& r, int kind) {
    return kind == kPartsAndWork ? r.partsHead : r.descriptionHead;
}

inline JobSheetLine ZeroLine() {
    JobSheetLine line;
    std::memset(static_cast<void*>(&line), 0, sizeof line);
    line.next = kNoLine;
    return line;
}

}  // namespace kavlen
