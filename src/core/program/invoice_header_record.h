#pragma once
// InvoiceHeaderRecord: the 277-byte header of an issued invoice, one record of
// the invoice month file KVF01<u>.M<mm> (headerless, record 0 first; a deleted
// invoice keeps its record with number 0). A sales slip builds one in memory.
// Texts are length-prefixed in Kamenický, dates are day numbers, amounts
// 6-byte reals.
//
// The document list (140): five document numbers, unused slots 0, the list
// ending at the first 0; a negative first slot is the negated record number
// of an overflow number list in the month's document file (36 numbers), and
// kNoOverflowListYet (0x80000001) an overflow list not written yet.

#include <cstdint>

#include "base/numbers/real48.h"
#include "base/text/short_string.h"

namespace kavlen {

#pragma pack(push, 1)
struct InvoiceHeaderRecord {
    std::uint16_t flags;              // 0: InvoiceFlag bits
    std::int32_t number;              // 2: invoice number; 0 = deleted
    std::int16_t partner;             // 6: customer number
    ShortString<20> customerName;     // 8: copied from the partner register
    std::int32_t revenueAccount;      // 29: for the whole invoice; 0 each item's own
    std::int32_t receivablesAccount;  // 33: "Účet MD"; 0 for a pro-forma invoice
    ShortString<20> contract;         // 37: "Smlouva/obj."
    ShortString<30> finalRecipient;   // 58: "Konečný příjemce"
    ShortString<15> transport;        // 89: "Způsob dopravy"
    ShortString<10> deliveryNote;     // 105: "Dodací list"
    std::uint16_t issueDate;          // 116: day number
    std::uint16_t supplyDate;         // 118: date of the taxable supply
    std::uint16_t dueDate;            // 120
    Real48 total;                     // 122
    std::uint8_t bankAccount;         // 128: index into the bank accounts
    std::uint8_t paymentForm;         // 129: 1 and 3 are cash-like
    std::uint16_t paidDate;           // 130: 0 = unpaid
    Real48 paidAmount;                // 132
    std::int16_t constantSymbol;      // 138
    std::int32_t links[5];            // 140: the document list (see above)
    Real48 bases[7];                  // 160: VAT bases by VAT rate code
    Real48 vats[7];                   // 202: VAT amounts by VAT rate code
    std::int16_t discount1;           // 244: hundredths of a percent
    std::uint16_t discount1Name;      // 246: which configured discount text
    std::uint8_t vatKindOverride;     // 248: VAT code of the whole invoice, 255 none
    std::uint16_t vatPeriod;          // 249: MMYY
    std::int16_t type;                // 251: 0 invoice, 1 credit note, 2 advance, 3 pro forma
    std::int16_t dealer;              // 253: a second partner number
    std::uint8_t currencyOrDesk;      // 255: cash desk; 255 marks a recalculation
    std::int16_t discount2;           // 256
    std::uint16_t discount2Name;      // 258
    std::uint8_t compoundDiscount;    // 260: 1 = discount 2 after discount 1
    std::uint8_t rateMask;            // 261: VAT groups the discounts apply to
    std::uint8_t clerk;               // 262: "Fakturoval:"
    std::uint8_t reserved263;         // 263: 0
    std::uint8_t cashier;             // 264
    std::uint8_t reserved265[4];      // 265: 0
    std::int32_t ownItems;            // 269: first own item in the document file, -1 none
    std::int32_t messageRecord;       // 273: message text record, -1 none
};
#pragma pack(pop)
static_assert(sizeof(InvoiceHeaderRecord) == 277, "the invoice file's header record");

inline constexpr std::int32_t kNoOverflowListYet = -2147483647;  // 0x80000001

// Flag bits of an invoice header (the index entry keeps the same word without
// 0x4000, with 0x8000 while a station has the invoice in use).
enum InvoiceFlag : std::uint16_t {
    kInvPosted = 0x0001,
    kInvReversal = 0x0002,
    kInvReleased = 0x0004,
    kInvRoundOrdinary = 0x0008,
    kInvRoundForeign = 0x0010,
    kInvRoundHalfCrown = 0x0018,
    kInvRoundingMask = 0x0018,
    kInvFlag40 = 0x0040,
    kInvNoDiscounts = 0x0100,  // promotion items: their discounts stay
    kInvPromotion = 0x0100,
    kInvForeignCurrency = 0x0200,
    kInvSpreadRounding = 0x0800,
    kInvPrinted = 0x1000,
    kInvLocked = 0x2000,
    kInvSelected = 0x4000,
    kInvInUse = 0x8000,
};

}  // namespace kavlen
