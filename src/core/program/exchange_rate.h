#pragma once
// The exchange-rate sheet of the currencies agenda: the program-wide rate of
// the selected foreign currency (base/exchange_rate.h), under the name the
// agendas use.

#include "base/exchange_rate.h"

namespace kavlen {

// "EUR", 1 unit, rate 0 until set.
inline ExchangeRate& ExchangeRateSheet = CurrentExchangeRate;

}  // namespace kavlen
