#include "shell/installers/supplier_calls.h"

#include "partners/prices/price_list_ext.h"

namespace kavlen {

void InstallSupplierEntries() {
    InstallSupplierStockHooks();
    InstallPriceListExtension();
}

}  // namespace kavlen
