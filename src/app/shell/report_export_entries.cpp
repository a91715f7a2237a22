#include "app/shell/report_export_entries.h"

#include "app/shell/agenda_entries.h"
#include "reports/card_dbf_export.h"
#include "reports/document_dbf_export.h"
#include "reports/goods_offer_report.h"
#include "reports/market_sales_report.h"
#include "reports/price_list_report.h"
#include "reports/stock_limits_report.h"
#include "stock/document_list_window.h"
#include "stock/stock_card_list.h"

namespace kavlen {

void InstallReportExportEntries() {
    PrintPriceListReport = [](int scope) { RunPriceListReport(scope); };
    PrintGoodsOffer = [](int scope) { RunGoodsOffer(scope); };
    PrintSalesRecap = [](int scope) { RunMarketSalesRecap(scope); };
    PrintStockLimits = [](int scope) { RunStockLimits(scope); };
    auto previous = StockCardListCalls.cardCommand;
    StockCardListCalls.cardCommand = [previous](int command) {
        if (command == 713) {
            ExportCardsDbf();
            return;
        }
        if (previous) previous(command);
    };
    auto previousDocumentCommand = DocumentWindowCalls.otherCommand;
    DocumentWindowCalls.otherCommand = [previousDocumentCommand](int command, int position) {
        if (command == 1751) {
            ExportDocumentItemsDbf();
            return;
        }
        if (previousDocumentCommand) previousDocumentCommand(command, position);
    };
}

}  // namespace kavlen
