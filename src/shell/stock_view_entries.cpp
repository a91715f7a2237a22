/*
 * Installs the partners' stock hooks through one call to InstallPartnerStockHooks.
 */
#include "shell/stock_view_entries.h"

#include "stock/card_windows/contract_movements.h"

namespace kavlen {

void InstallStockViewEntries() { InstallPartnerStockHooks(); }

}  // namespace kavlen
