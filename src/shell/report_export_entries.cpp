/*
 * Connects the report, export and grower entries to the routines that do the work. Most are plain
 * assignments that replace what the entry held, while the document window's command slot is
 * extended and keeps its earlier handler.
 */
#include "shell/report_export_entries.h"

#include "core/program/business_predicates.h"
#include "core/cooperative_settings.h"
#include "shell/agenda_entries.h"
#include "shell/card_list_commands.h"
#include "reports/exports/card_dbf_export.h"
#include "reports/exports/document_dbf_export.h"
#include "period/closing/period_calls.h"
#include "reports/stock/goods_offer_report.h"
#include "reports/sales/grower_sales.h"
#include "reports/sales/grower_sales_report.h"
#include "reports/sales/grower_turnover_report.h"
#include "reports/stock/market_sales_report.h"
#include "reports/analyses/material_cost_analysis.h"
#include "reports/stock/price_list_report.h"
#include "reports/stock/stock_limits_report.h"
#include "stock/document_windows/document_list_window.h"
#include "stock/card_windows/stock_card_list.h"

namespace kavlen {

void InstallReportExportEntries() {
    ReadCooperativeSection = ReadCooperativeSettings;
    ReadGrowerSection = ReadGrowerSettings;
    PrintGrowerInvoiceRecap = RunGrowerSales;
    PrintGrowerBalance = RunGrowerBalance;
    PrintGrowerSalesRecap = RunTurnover;
    // The mode is tested when the closing calls this, not at installation, so a setting changed
    // later still counts; outside cooperative mode the call does nothing.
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
    // Copied before the slot is overwritten, because the new handler needs the old one to pass
    // commands on.
    auto previousDocumentCommand = DocumentWindowCalls.otherCommand;
    DocumentWindowCalls.otherCommand = [previousDocumentCommand](int command, int position) {
        // 1751 ends here and the earlier handler never sees it; 1752, say, goes on with its
        // position.
        if (command == 1751) {
            ExportDocumentItemsDbf();
            return;
        }
        // Calling an empty std::function throws, so without an earlier handler the command is
        // dropped.
        if (previousDocumentCommand) previousDocumentCommand(command, position);
    };
}

}  // namespace kavlen
