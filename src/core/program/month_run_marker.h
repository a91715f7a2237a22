#pragma once
// The month-wide runs that change several of a month's files as one (the
// recalculation, the reduction of the document file, the reduction of the
// invoices) save those files under one marker per month,
// "<year data dir>\KVSADA.M<mm>" (base/files/file_set_rollback.h). Whoever
// opens the month's documents or invoices first puts back what a station
// that died in such a run left. A station's start, and its opening of another
// month or year from the menu, puts back every month of the working year so
// left, and so does every run that builds on an earlier
// month (the carry-over of the cards, the test of the cards' openings)
// before it reads that month: the year's recalculation rebuilds month after
// month, each under its own marker, and a later month must never be built
// from an earlier one that is put back afterwards.

#include <string>
#include <string_view>

namespace kavlen {

std::string MonthRunMarkerName(std::string_view monthText, std::string_view yy);
// Puts back the month's files a dead station's run left; false (with a
// message naming the file) when one could not be put back.
bool RestoreUnfinishedMonthRun(std::string_view monthText, std::string_view yy);
// The same for every month of the year from January to `lastMonth`.
bool RestoreUnfinishedMonthRuns(int lastMonth, std::string_view yy);

}  // namespace kavlen
