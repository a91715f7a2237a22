
/*
 * Runs the supplier stock installer, then the price list extension's.
 */
#include "partners/prices/price_list_ext.h"
#include "shell/installers/installers.h"

namespace kavlen {

void InstallSupplierCalls() {
    InstallSupplierStockCalls();
    InstallPriceListExtension();
}

}  // namespace kavlen
