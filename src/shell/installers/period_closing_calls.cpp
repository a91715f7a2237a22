
/*
 * Adds command 180 to the card list, which recalculates the current warehouse.
 */
#include "shell/installers/card_list_commands.h"
#include "shell/installers/installers.h"
#include "windows/period/closing/month_recalculation.h"

namespace kavlen {

void InstallPeriodClosingCalls() {
    AddCardListCommand(180, [] { RecalculateCurrentWarehouse(1); });
}

}  // namespace kavlen
