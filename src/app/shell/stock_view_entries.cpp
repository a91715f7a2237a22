/*
 * Installs the partner hooks of the stock side as one entry step.
 */
#include "app/shell/stock_view_entries.h"

#include "stock/contract_movements.h"

namespace kavlen {

void InstallStockViewEntries() { InstallPartnerStockHooks(); }

}  // namespace kavlen
