/*
 * Points the shell's four stock-report entries at the functions that do the work; the lambdas pass
 * scope, flags and other arguments on unchanged.
 */
#include "shell/stock_report_entries.h"

#include "shell/agenda_entries.h"
#include "reports/stock/stock_reports.h"

namespace kavlen {

void InstallStockReportEntries() {
    PrintStockStatus = [](int scope, int flags, int totalsOnly) { PrintStockList(scope, flags, totalsOnly); };
    PrintItemsWithoutMovement = [](int scope) { RunItemsWithoutMovement(scope); };
    PrintStockAccountStatus = [](int scope) { PrintAccountStockValue(scope); };
    PrintInventoryStatus = [](int argument) { PrintInventoryList(argument); };
}

}  // namespace kavlen
