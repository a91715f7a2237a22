/*
 * Fills the sales report entries with small lambdas that forward their arguments when called. Two
 * entries share one recapitulation routine and differ only in who chooses the kind.
 */
#include "shell/sales_report_entries.h"

#include "shell/agenda_entries.h"
#include "reports/sales/customer_price_list_report.h"
#include "reports/sales/production_market_prices.h"
#include "reports/sales/purchase_sales_recap.h"
#include "reports/sales/sales_pie_chart.h"
#include "reports/sales/sales_statistics.h"

namespace kavlen {

void InstallSalesReportEntries() {
    PrintSalesStatistics = [] { RunSalesStatistics(); };
    PrintCustomerPriceList = [](int mode) { PrintCustomerPriceListReport(mode); };
    PrintProductionInSalesPrices = [] { PrintProductionAtMarketPrices(); };
    PrintPurchaseSalesRecap = [](int kind, int variant) { RunRecapitulation(kind, variant); };
    // Kind is fixed at 4: variant 2 runs RunRecapitulation(4, 2), just as
    // PrintPurchaseSalesRecap(4, 2) would.
    PrintSalesAtPurchasePrice = [](int variant) { RunRecapitulation(4, variant); };
    PrintGoodsTurnover = [] { RunGoodsTurnover(); };
    ShowSalesPieChart = [] { RunSalesPieChart(); };
}

}  // namespace kavlen
