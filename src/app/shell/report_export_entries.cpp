/*
 * Connects the grower, price, sales and cost reports and the DBF exports with the commands that
 * start them. Most go straight into a hook; two exports are instead hung on the command handling
 * of the card list and of the document window.
 */
#include "app/shell/report_export_entries.h"

#include "app/core/business_predicates.h"
#include "app/core/cooperative_settings.h"
#include "app/shell/agenda_entries.h"
#include "app/shell/card_list_commands.h"
#include "reports/card_dbf_export.h"
#include "reports/document_dbf_export.h"
#include "period/period_calls.h"
#include "reports/goods_offer_report.h"
#include "reports/grower_sales.h"
#include "reports/grower_sales_report.h"
#include "reports/grower_turnover_report.h"
#include "reports/market_sales_report.h"
#include "reports/material_cost_analysis.h"
#include "reports/price_list_report.h"
#include "reports/stock_limits_report.h"
#include "stock/document_list_window.h"
#include "stock/stock_card_list.h"

namespace kavlen {

void InstallReportExportEntries() {
    ReadCooperativeSection = ReadCooperativeSettings;
    ReadGrowerSection = ReadGrowerSettings;
    PrintGrowerInvoiceRecap = RunGrowerSales;
    PrintGrowerBalance = RunGrowerBalance;
    PrintGrowerSalesRecap = RunTurnover;
    // The cooperative mode is asked for at each call, so a setting read after installation still
    // counts. Outside that mode the rebuild does nothing.
    PeriodClosingCalls.rebuildCooperativeMonth = [] {
        if (BusinessConfig.cooperativeMode) BuildGrowerBalance();
    };
    PrintPriceListReport = [](int scope) { RunPriceListReport(scope); };
    PrintGoodsOffer = [](int scope) { RunGoodsOffer(scope); };
    PrintSalesRecap = [](int scope) { RunMarketSalesRecap(scope); };
    PrintStockLimits = [](int scope) { RunStockLimits(scope); };
    AddCardListCommand(713, ExportCardsDbf);
    PrintMaterialCostAnalysis = RunCostAnalysis;
    ExportJobCostsDbf = ExportJobCosts;
    // The earlier handler is copied before it is replaced; looked up at call time, the new one
    // would find itself and never end. Handlers thus form a chain in which the last installed sees
    // a command first.
    auto previousDocumentCommand = DocumentWindowCalls.otherCommand;
    DocumentWindowCalls.otherCommand = [previousDocumentCommand](int command, int position) {
        // Command 1751 ends here. Any other goes on with both arguments to the earlier handler, or
        // is dropped when there was none.
        if (command == 1751) {
            ExportDocumentItemsDbf();
            return;
        }
        if (previousDocumentCommand) previousDocumentCommand(command, position);
    };
}

}  // namespace kavlen
