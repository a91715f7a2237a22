#pragma once
// PartnerRecord: one partner of the accounting system's partner file NAZVY11
// as the stock system holds it, in the input code page (Kamenický). The
// record is also the data area of the partner edit dialog, which moves it to
// and from its input fields in this field order, so the layout is fixed.
//
// The accounting system keeps three settings of ours in spare text fields:
//   BA5  the markup in hundredths of a percent ("1250" is 12.50 %),
//   PN5  six digits: dealer in characters 1-4, price level in character 6,
//   UN5  ten characters, right-aligned: "1" in character 1 for a surcharge,
//        the payment form in character 4, due days in 5-6, the absolute
//        discount in hundredths of a percent in 7-10.
// The encodings have no room for more: the editor offers only payment forms
// 0..9, due days 0..99, discounts below 100 % and dealers up to 9999.

#include <cstdint>
#include <string>
#include <string_view>

#include "base/numbers/real48.h"
#include "base/text/short_string.h"

namespace kavlen {

#pragma pack(push, 1)
struct PartnerBankAccount {
    std::int32_t prefix = 0;    // PN..PN4
    ShortString<10> number;     // UN..UN4
    std::int16_t bankCode = 0;  // BA..BA4
};

struct PartnerRecord {
    std::int16_t number = 0;          // CIF
    ShortString<20> name;             // ZNAZ
    std::uint16_t reportingDuty = 0;  // OHLAS: 0 "NE", 1 "ANO"
    std::int16_t taxOffice = 0;       // FU
    ShortString<2> country;           // KODZE
    ShortString<12> vatNumber;        // DIC
    ShortString<8> companyNumber;     // ICO
    ShortString<30> firmType;         // TypF
    PartnerBankAccount accounts[4];
    ShortString<30> registeredName;  // ADR1
    ShortString<30> further1;        // ADR2
    ShortString<30> further2;        // ADR21
    ShortString<30> street;          // ADR3
    std::int32_t postcode = 0;       // PSC
    ShortString<30> place;           // ADR4
    ShortString<30> state;           // STAT
    ShortString<26> contacts[4];     // ADR5..ADR8
    ShortString<26> phones[4];       // Telef..Telef4
    Real48 markup;                   // BA5 / 100
    std::uint16_t priceLevel = 0;    // PN5 character 6
    std::uint16_t paymentForm = 0;   // UN5 character 4
    std::uint16_t dueDays = 0;       // UN5 characters 5-6
    Real48 discount;                 // UN5; negative = surcharge
    std::uint16_t dealer = 0;        // PN5 characters 1-4
    ShortString<26> emails[4];       // eMail..eMail4
    std::int16_t blocked = 0;        // ZASTAV
};
#pragma pack(pop)
static_assert(sizeof(PartnerBankAccount) == 17);
static_assert(sizeof(PartnerRecord) == 687);

// The empty record every read starts from: zeros, company number "00000000",
// account numbers "0000000000", VAT number "000000000000".
void InitPartnerRecord(PartnerRecord& record);

// The blocked mark: firm type starting with "X"/"x", or blocked mark 1.
bool IsPartnerBlocked(const PartnerRecord& record);
// The list's "X" mark: firm type starting with "X"/"x", or any blocked mark.
bool IsPartnerMarkedX(const PartnerRecord& record);

// --- the spare-field encodings
struct DealerAndLevel {
    std::uint16_t dealer = 0;
    std::uint16_t level = 0;
};
// PN5: a level not below saleLevelCount reads as 0.
DealerAndLevel DecodePn5(std::string_view text, int saleLevelCount);
std::string EncodePn5(std::uint16_t dealer, std::uint16_t level);

struct PaymentTerms {
    std::uint16_t paymentForm = 0;
    std::uint16_t dueDays = 0;
    double discount = 0;  // percent, negative = surcharge
};
PaymentTerms DecodeUn5(std::string_view text);
std::string EncodeUn5(const PaymentTerms& terms);

// BA5: the markup in percent from hundredths.
double DecodeBa5(std::string_view text);
std::string EncodeBa5(double markup);

// The leading decimal digits of a text, leading blanks skipped (0 when none).
std::int64_t LeadingNumber(std::string_view text);

// The weighted modulo-11 check of a Czech bank account prefix (6 digits) or
// number (10 digits): weights 6, 3, 7, 9, 10, 5, 8, 4, 2, 1 from the left.
bool BankAccountCheck(std::string_view digits, int count);

}  // namespace kavlen
