
#include "core/program/data_file_names.h"
#include "orders/blocking_cards/blocking_card_file.h"
#include "orders/received/received_order_file.h"
#include "period/closing/period_calls.h"
#include "shell/installers/installers.h"
#include "windows/accounting/stock/stock_transfer.h"

namespace kavlen {

void InstallPeriodClosingCalls() {
    PeriodClosingCalls.reorganizeBlockingCards = ReorganizeBlockingCards;
    PeriodClosingCalls.ensureOrderFiles = [](int) { EnsureReceivedOrderFiles(); };
    // The hooks are asked for the working month; the link file names it.
    PeriodClosingCalls.monthStockLinkPath = [](int, int) { return LinkFilePath(); };
    PeriodClosingCalls.runAccountingTransfer = [](int mode) { TransferStockToAccounting(mode); };
}

}  // namespace kavlen
