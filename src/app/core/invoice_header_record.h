#pragma once
// InvoiceHeaderRecord: the 277-byte header of an issued invoice in the month
// invoice file. The invoice file belongs to invoicing; only the fields that
// the shared rules and the stock documents read are named here.

#include <cstdint>

#include "base/real48.h"

namespace kavlen {

#pragma pack(push, 1)
struct InvoiceHeaderRecord {
    std::uint16_t flags;            // 0
    std::int32_t number;            // 2: invoice number
    std::int16_t partner;           // 6
    std::uint8_t reserved8[108];    // 8
    std::uint16_t issueDate;        // 116: day number
    std::uint8_t reserved118[4];    // 118
    Real48 total;                   // 122
    std::uint8_t reserved128;       // 128
    std::uint8_t paymentForm;       // 129
    std::int16_t paidMark;          // 130
    Real48 paidAmount;              // 132
    std::uint8_t reserved138[2];    // 138
    std::int32_t links[5];          // 140..156: accounting-link fields
    Real48 bases[7];                // 160
    Real48 vats[7];                 // 202
    std::int16_t discount1;         // 244: hundredths of a percent
    std::uint8_t reserved246[2];    // 246
    std::uint8_t vatKindOverride;   // 248: 255 none
    std::uint16_t vatPeriod;        // 249: MMYY
    std::int16_t type;              // 251: 2 advance, 3 pro forma
    std::uint8_t reserved253[2];    // 253
    std::uint8_t currencyOrDesk;    // 255
    std::int16_t discount2;         // 256
    std::uint8_t reserved258[2];    // 258
    std::uint8_t compoundDiscount;  // 260
    std::uint8_t rateMask;          // 261
    std::uint8_t reserved262[15];   // 262
};
#pragma pack(pop)
static_assert(sizeof(InvoiceHeaderRecord) == 277, "the invoice file's header record");

// Flag bits of an invoice header.
enum InvoiceFlag : std::uint16_t {
    kInvRoundOrdinary = 0x0008,
    kInvRoundForeign = 0x0010,
    kInvRoundHalfCrown = 0x0018,
    kInvRoundingMask = 0x0018,
    kInvNoDiscounts = 0x0100,
    kInvForeignCurrency = 0x0200,
    kInvSpreadRounding = 0x0800,
};

}  // namespace kavlen
