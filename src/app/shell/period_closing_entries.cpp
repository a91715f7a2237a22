/*
 * Connects the month and year closing commands with their routines, and gives the period code,
 * through PeriodClosingCalls, the order, stock and accounting steps it needs from other modules.
 * Lambdas stand where the signatures differ and arguments are dropped.
 */
#include "app/shell/period_closing_entries.h"

#include "app/shell/agenda_entries.h"
#include "app/shell/card_list_commands.h"
#include "app/core/data_file_names.h"
#include "orders/blocking_card_file.h"
#include "orders/received_order_file.h"
#include "period/annual_recalculation.h"
#include "period/month_recalculation.h"
#include "period/new_month.h"
#include "period/period_calls.h"
#include "period/price_list_reconstruction.h"
#include "stock/stock_card_list.h"

namespace kavlen {

void InstallPeriodClosingEntries() {
    RunNewMonth = StartNewMonth;
    RunRecalculation = RecalculateAllWarehouses;
    RebuildPriceList = ReconstructPriceList;
    RunPriceListRepricing = RepricePriceList;
    RunYearRecalculation = AnnualRecalculation;
    PeriodClosingCalls.reorganizeBlockingCards = ReorganizeBlockingCards;
    PeriodClosingCalls.ensureOrderFiles = [](int) { EnsureReceivedOrderFiles(); };
    // The hooks are asked for the working month; the link file names it.
    PeriodClosingCalls.monthStockLinkPath = [](int, int) { return LinkFilePath(); };
    // The hook is looked up at the time of the call, so it may be installed later than this. While
    // it is empty the transfer is skipped.
    PeriodClosingCalls.runAccountingTransfer = [](int mode) {
        if (RunAccountingTransfer) RunAccountingTransfer(mode);
    };
    AddCardListCommand(180, [] { RecalculateCurrentWarehouse(1); });
}

}  // namespace kavlen
