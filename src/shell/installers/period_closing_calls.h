#pragma once
// Installs the period closing: the new month (171), the month recalculation
// (174) and the card list's recalculation of its warehouse (180), the price
// list's rebuild (373) and repricing (178), and the calls the closing makes
// into the orders.

namespace kavlen {

void InstallPeriodClosingEntries();

}  // namespace kavlen
