/*
 * Fills the shell's entries for the stock and supplier reports with lambdas that capture nothing,
 * so they can be installed at any time. Only the purchase analysis takes an argument, its variant,
 * which is passed on unchanged.
 */
#include "shell/stock_supplier_report_entries.h"

#include "shell/agenda_entries.h"
#include "reports/analyses/beverage_supplier_files.h"
#include "reports/analyses/feed_consumption.h"
#include "reports/analyses/purchase_analysis.h"
#include "reports/analyses/regional_oil_reports.h"
#include "reports/analyses/turnover_list.h"

namespace kavlen {

void InstallStockSupplierReportEntries() {
    PrintTurnoverList = [] { StockTurnoverList(); };
    PrintFeedConsumption = [] { FeedConsumptionReport(); };
    PrintPurchaseAnalysis = [](int variant) { PurchaseAnalysis(variant); };
    PrintTarmekReports = [] { RegionalOilReports(); };
    PrintMinethReport = [] { MinethReport(); };
    ShowBrodalDialog = [] { BrodalDialog(); };
}

}  // namespace kavlen
