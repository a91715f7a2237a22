#pragma once
// ItemPartnerRecord: one link of KS3M03.DAT, which supplier delivers which
// item into which warehouse (126 bytes). The file belongs to the stock side
// (stock/documents/item_partner_file.h); the layout stands here, low in the library
// order, because the suppliers agenda of the partners keeps its goods data
// in the same records.

#include <cstdint>

#include "base/numbers/real48.h"
#include "base/text/short_string.h"

namespace kavlen {

#pragma pack(push, 1)
struct ItemPartnerRecord {
    ShortString<24> key;        // 0: supplier (4 digits) + warehouse ZZSSS (5) + item-key text
    std::uint8_t state;         // 25: 1 active, 0 deleted
    std::uint16_t volume;       // 26: millilitres
    Real48 alcohol;             // 28: percent
    ShortString<13> ean;        // 34: EAN code
    std::uint8_t reserved[78];  // 48: zeros
};
#pragma pack(pop)
static_assert(sizeof(ItemPartnerRecord) == 126, "the item-partner record");

}  // namespace kavlen
