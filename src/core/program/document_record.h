#pragma once
// DocumentRecord: the 146-byte record of a month's document file, shared by
// document headers, their lines, free text records and number-list records.
// The document file and its operations belong to the stock documents; the
// layout stands here because the shared rules read it.

#include <cstdint>

#include "base/numbers/real48.h"
#include "base/text/short_string.h"

namespace kavlen {

#pragma pack(push, 1)
struct DocumentRecord {
    std::int16_t flags;            // 0
    std::uint8_t ordinal;          // 2: place in the document (header 1); transfer direction
    std::int32_t warehouse;        // 3: ZZSSS
    std::int32_t number;           // 7: document number
    std::uint8_t movementType;     // 11: DP 0..99
    std::int32_t headerValue;      // 12: centre, delivery note or pairing number
    std::int32_t invoiceNumber;    // 16: invoice number or cash desk
    std::int16_t firm;             // 20: partner number
    std::int16_t dayMonth;         // 22: DDMM
    Real48 invoicedPrice;          // 24
    std::int32_t inventoryNumber;  // 30
    std::int16_t costPlant;        // 34
    std::int16_t costCentre;       // 36
    std::int16_t performance;      // 38
    std::int16_t machine;          // 40
    std::int16_t job;              // 42
    std::int32_t plotOrCategory;   // 44
    ShortString<10> item;          // 48: stored item key
    ShortString<30> name;          // 59
    std::uint8_t unit;             // 90
    std::uint8_t vatRateCode;      // 91
    std::uint16_t weight;          // 92: scaled word
    Real48 unitPrice;              // 94: stock price
    Real48 salePrice;              // 100
    Real48 quantity;               // 106
    std::int16_t discount;         // 112: hundredths of a percent
    std::int32_t accountMd1;       // 114
    std::int32_t accountDal1;      // 118
    std::int32_t accountMd2;       // 122: on a header the link number
    std::int32_t accountDal2;      // 126
    std::int16_t kindWord130;      // 130: read by record kind, see below
    Real48 amount;                 // 132
    std::int32_t cardLink;         // 138: next movement of the card, -1 last
    std::int32_t documentLink;     // 142: next record of the document, -1 last
};
#pragma pack(pop)
static_assert(sizeof(DocumentRecord) == 146, "the document file's record");

// Flag bits of a document record: one stored meaning per bit, whatever
// station or month wrote the record.
enum DocumentFlag : std::uint16_t {
    kDocMovement = 0x0001,        // live movement record (line or header)
    kDocOwnInvoiceItem = 0x0002,  // own invoice item: variable symbol in 130 + 44
    kDocText = 0x0004,            // the whole word 4: a text record
    kDocReprice = 0x0004,         // on a line: re-price request, cleared before it is written
    kDocNoCardEffect = 0x0008,    // written, not posted
    kDocTransferred = 0x0010,     // transferred to accounting; the line is frozen
    kDocDependentLine = 0x0020,   // dependent line, merged into the previous item
    kDocFixedPrice = 0x0040,      // issued at a fixed price
    kDocWrittenOnly = 0x0080,     // written without posting
    kDocInvoiceBlocked = 0x0100,  // blocked with its invoice
    kDocSpreadSetting = 0x0200,   // header setting FAKTURY ROZPNEEV
    kDocMarkA = 0x0400,           // characteristic 5: paid in EUR; else entry mark
    kDocMarkB = 0x0800,           // characteristic 5: paid by card; 10: linked document at 30
    kDocPricesWithVat = 0x1000,   // prices include VAT
    kDocPromotionPrice = 0x2000,  // sale price from a promotion
    kDocSlipPrinted = 0x4000,     // cash-sale line printed on its slip
    kDocCancelled = 0x8000,       // cancelled, stays in both chains
};
// "Not changeable" is an edit lock held in memory by the agendas, never a
// stored bit; "invoiced" is an invoice number at offset 16.

// Offset 130 by record kind: an own invoice item (0x0002 without 0x0001)
// keeps the first four digits of its variable symbol there (the low six at
// 44); a movement of characteristic 4 or 5 its cashier (0 = none); any other
// movement the second-posting performance of its posting rule.
inline bool IsOwnInvoiceItemRecord(const DocumentRecord& r) {
    return (r.flags & kDocOwnInvoiceItem) != 0 && (r.flags & kDocMovement) == 0;
}
// The variable symbol of an own invoice item, 0 for any other record.
inline std::int64_t OwnItemVariableSymbol(const DocumentRecord& r) {
    if (!IsOwnInvoiceItemRecord(r)) return 0;
    return static_cast<std::int64_t>(r.kindWord130) * 1000000 + r.plotOrCategory % 1000000;
}
// The cashier of a movement of characteristic 4 or 5; 0 for other records.
inline int MovementCashier(const DocumentRecord& r, int characteristic) {
    if (IsOwnInvoiceItemRecord(r) || (r.flags & kDocMovement) == 0) return 0;
    return characteristic == 4 || characteristic == 5 ? r.kindWord130 : 0;
}
// The second-posting performance of a movement of another characteristic.
inline int SecondPostingPerformance(const DocumentRecord& r, int characteristic) {
    if (IsOwnInvoiceItemRecord(r) || (r.flags & kDocMovement) == 0) return 0;
    return characteristic == 4 || characteristic == 5 ? 0 : r.kindWord130;
}

}  // namespace kavlen
