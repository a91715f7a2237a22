#pragma once
// The walk over every station's files of a month: the routine runs once for
// each of the 13 station letters "0" to "9", "A", "B", "C" with UserLetter
// set to it, so that the per-station file names (KVF01<u>, KVD01<u>) name
// that station's files. The user letter is put back afterwards, also when
// the routine throws.

#include <functional>
#include <string>
#include <string_view>

namespace kavlen {

inline constexpr std::string_view kStationLetters = "0123456789ABC";

void ForEachStationLetter(const std::function<void()>& routine);

class TSeznamFAK;
// For each station letter whose invoice file and document file of the month
// exist: that station's document file (read-only registry) and invoice list
// are opened as the program-wide ones, the routine runs over the list, and
// both are closed again.
void ForEachStationInvoiceMonth(const std::string& month,
                                const std::function<void(TSeznamFAK& list)>& routine);

}  // namespace kavlen
