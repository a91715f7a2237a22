#pragma once
// The transfer tools of the closing menu. A transfer is two consecutive
// records of the month's document file: the issue (movement type 80) of the
// source warehouse, its target warehouse in the words at 34 (ZZ) and 36
// (SSS), and the receipt (40) of the target warehouse right after it, with
// the source there.
//
// "Přecenění DP 80" revalues the month's transfers at the source card's
// average price: both records are re-posted together (one posting action,
// so a station that dies leaves both or neither) and the average-priced
// issues after them on both cards are priced again. Amounts are rounded to
// hellers as in every other posting.
//
// "Oprava DP 80" turns round, in every month of the year up to the working
// one, the transfers entered at another warehouse whose target is the first
// warehouse; the cards follow with "Přepočítání". Each month's records are
// named, as they are to be written, in a journal KVD01<u>R.M<mm> before the
// first of them is written: a run that stops anywhere (a killed station, a
// failed write) leaves the journal, and the next run writes them all again
// before it looks for more, so no transfer stays turned half-way and none is
// turned twice. A journal that cannot be written is reported with the file's
// error and the month is left as it was.

#include <cstdint>
#include <string_view>

namespace kavlen {

// Command 441.
void RevalueTransfers();
// The transfer whose issue is record n, at the source card's average price.
void RevalueTransferRecord(std::int32_t n);

// Menu item OpravaDP80.
void RepairTransferDirections();
void RepairMonthTransferDirections(std::string_view month);

}  // namespace kavlen
