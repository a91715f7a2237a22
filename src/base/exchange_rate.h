#pragma once
// ExchangeRate: one foreign currency's rate, the 24-byte record that is the
// whole content of "KursList.Dat" and the rate an invoice in a foreign
// currency carries; CurrentExchangeRate, the program-wide rate of the
// selected foreign currency, and the conversion of a foreign price with it.

#include <cstdint>
#include <string_view>

#include "base/numbers/real48.h"
#include "base/text/short_string.h"

namespace kavlen {

#pragma pack(push, 1)
struct ExchangeRate {
    ShortString<15> currency;  // 0: currency code ("EUR")
    std::int16_t unitCount;    // 16: the rate is for this many units
    Real48 rate;               // 18: in crowns, for unitCount units
};
#pragma pack(pop)
static_assert(sizeof(ExchangeRate) == 24, "the exchange-rate record");

// The file of the selected currency's rate, in the firm's data directory.
inline constexpr char kExchangeRateFile[] = "KursList.Dat";

// The selected foreign currency: "EUR", 1 unit, rate 0 until something loads it.
extern ExchangeRate CurrentExchangeRate;

// price := price x the current rate, divided by its unit count when that is
// above 0.
void ForeignPriceToCrowns(Real48& price);

// Loads CurrentExchangeRate from the file (program spelling; kExchangeRateFile
// by default). A missing file is created from the current value. A file that
// cannot be read or written, or that is not exactly one record long, is
// reported in an error box; the current value then stays and the answer is
// false.
bool LoadExchangeRateFile(std::string_view fileName = kExchangeRateFile);
// Writes CurrentExchangeRate as the whole file; false (after an error box)
// when it cannot be written.
bool SaveExchangeRateFile(std::string_view fileName = kExchangeRateFile);

}  // namespace kavlen
