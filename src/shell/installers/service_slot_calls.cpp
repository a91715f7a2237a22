
#include "core/program_ini.h"
#include "shell/dialogs/period_dialogs.h"
#include "shell/installers/installers.h"
#include "stock/cards/stock_item_lookup.h"
#include "stock/posting/stock_card_file.h"
#include "windows/stock/cards/item_state_view.h"
#include "windows/stock/cards/stock_card_view.h"

namespace kavlen {

void InstallServiceSlotCalls() {
    // The card file: the caption names its warehouse.
    CardFileCalls.refreshCaption = UpdateMainCaptionIfSet;

    // F2 and F4 of the stock-item pick list: the item's state and its month.
    StockItemLookupCalls.showItemState = ShowStateOfItem;
    StockItemLookupCalls.showMonthMoves = ShowMonthlyMovementsOfItem;
}

}  // namespace kavlen
