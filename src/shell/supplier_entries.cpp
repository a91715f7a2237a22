/*
 * Runs the two supplier installers in turn, stock hooks first.
 */
#include "shell/supplier_entries.h"

#include "partners/prices/price_list_ext.h"

namespace kavlen {

void InstallSupplierEntries() {
    InstallSupplierStockHooks();
    InstallPriceListExtension();
}

}  // namespace kavlen
