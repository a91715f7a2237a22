#pragma once
// ExchangeRate: one currency's rate, the 24-byte layout of KursList.Dat and of
// the rate an invoice in a foreign currency carries. The currencies agenda
// reads and edits it; the conversions of vat_rates.h use it.

#include <cstdint>

#include "base/real48.h"
#include "base/short_string.h"

namespace kavlen {

#pragma pack(push, 1)
struct ExchangeRate {
    ShortString<15> currency;   // 0: currency name
    std::uint16_t unitCount;    // 16: the rate is for this many units
    Real48 rate;                // 18: in the home currency
};
#pragma pack(pop)
static_assert(sizeof(ExchangeRate) == 24, "the exchange-rate record");

// The program-wide exchange-rate sheet: "EUR", 1 unit, rate 0 until set.
extern ExchangeRate ExchangeRateSheet;

}  // namespace kavlen
