/*
 * Connects the menu's stock and supplier reports to the functions that produce them. The lambdas
 * fit each report to the signature of its slot, whatever the function returns.
 */
#include "app/shell/stock_supplier_report_entries.h"

#include "app/shell/agenda_entries.h"
#include "reports/beverage_supplier_files.h"
#include "reports/feed_consumption.h"
#include "reports/purchase_analysis.h"
#include "reports/regional_oil_reports.h"
#include "reports/turnover_list.h"

namespace kavlen {

void InstallStockSupplierReportEntries() {
    PrintTurnoverList = [] { StockTurnoverList(); };
    PrintFeedConsumption = [] { FeedConsumptionReport(); };
    // The one report here that takes an argument: the caller's variant is passed on unchanged.
    PrintPurchaseAnalysis = [](int variant) { PurchaseAnalysis(variant); };
    PrintTarmekReports = [] { RegionalOilReports(); };
    PrintMinethReport = [] { MinethReport(); };
    ShowBrodalDialog = [] { BrodalDialog(); };
}

}  // namespace kavlen
