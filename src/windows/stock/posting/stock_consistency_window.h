#pragma once
// The consistency test of a warehouse's cards as the user sees it: the test
// itself (stock/posting/stock_consistency_check.h) shows its error boxes; the
// differences of the working month's cards against its document lines are
// listed here in the text window (TZobrDokl).

#include <string_view>

namespace kavlen {

// Every month of the working year with a card file of the warehouse, then
// the working month's differences in the text window (none: no window).
// The menu's integrity test runs it for every warehouse, and the new month
// for each warehouse it carries into a new year.
void RunWarehouseYearTest(std::string_view warehouse);

}  // namespace kavlen
