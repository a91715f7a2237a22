#pragma once
// DocumentRecord: the 146-byte record of a month's document file, shared by
// document headers, their lines, free text records and number-list records.
// The document file and its operations belong to the stock documents; the
// layout stands here because the shared rules read it.

#include <cstdint>

#include "base/real48.h"
#include "base/short_string.h"

namespace kavlen {

#pragma pack(push, 1)
struct DocumentRecord {
    std::int16_t flags;           // 0
    std::uint8_t ordinal;         // 2: place in the document (header 1); transfer direction
    std::int32_t warehouse;       // 3: ZZSSS
    std::int32_t number;          // 7: document number
    std::uint8_t movementType;    // 11: DP 0..99
    std::int32_t headerValue;     // 12: centre, delivery note or pairing number
    std::int32_t invoiceNumber;   // 16: invoice number or cash desk
    std::int16_t firm;            // 20: partner number
    std::int16_t dayMonth;        // 22: DDMM
    Real48 invoicedPrice;         // 24
    std::int32_t inventoryNumber; // 30
    std::int16_t costPlant;       // 34
    std::int16_t costCentre;      // 36
    std::int16_t performance;     // 38
    std::int16_t machine;         // 40
    std::int16_t job;             // 42
    std::int32_t plotOrCategory;  // 44
    ShortString<10> item;         // 48: stored item key
    ShortString<30> name;         // 59
    std::uint8_t unit;            // 90
    std::uint8_t vatRateCode;     // 91
    std::uint16_t weight;         // 92: scaled word
    Real48 unitPrice;             // 94: stock price
    Real48 salePrice;             // 100
    Real48 quantity;              // 106
    std::int16_t discount;        // 112: hundredths of a percent
    std::int32_t accountMd1;      // 114
    std::int32_t accountDal1;     // 118
    std::int32_t accountMd2;      // 122: on a header the link number
    std::int32_t accountDal2;     // 126
    std::int16_t codePart2;       // 130
    Real48 amount;                // 132
    std::int32_t cardLink;        // 138: next movement of the card, -1 last
    std::int32_t documentLink;    // 142: next record of the document, -1 last
};
#pragma pack(pop)
static_assert(sizeof(DocumentRecord) == 146, "the document file's record");

// Flag bits of a document record.
enum DocumentFlag : std::uint16_t {
    kDocMovement = 0x0001,
    kDocComposedCode = 0x0002,
    kDocTransient = 0x0004,
    kDocNoCardEffect = 0x0008,
    kDocSelected = 0x0010,
    kDocPrintOption = 0x0020,
    kDocFixedPrice = 0x0040,
    kDocWrittenWithoutPosting = 0x0080,
    kDocInvoicingMark = 0x0100,
    kDocHeaderSetting = 0x0200,
    kDocHeaderEntryMark = 0x0400,
    kDocLineEntryMark = 0x0800,
    kDocPricesWithVat = 0x1000,
    kDocLocked = 0x2000,
    kDocInInvoice = 0x4000,
    kDocCancelled = 0x8000,
};

}  // namespace kavlen
