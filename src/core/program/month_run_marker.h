#pragma once
// The month-wide runs that change several of a month's files as one (the
// recalculation, the reduction of the document file, the reduction of the
// invoices) save those files under one marker per month,
// "<year data dir>\KVSADA.M<mm>" (base/files/file_set_rollback.h). Whoever
// opens the month's documents or invoices first puts back what a station
// that died in such a run left, and so does a station's start.

#include <string>
#include <string_view>

namespace kavlen {

std::string MonthRunMarkerName(std::string_view monthText, std::string_view yy);
// Puts back the month's files a dead station's run left; false (with a
// message naming the file) when one could not be put back.
bool RestoreUnfinishedMonthRun(std::string_view monthText, std::string_view yy);

}  // namespace kavlen
