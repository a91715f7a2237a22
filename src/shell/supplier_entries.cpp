#include "shell/supplier_entries.h"

#include "shell/agenda_entries.h"
#include "partners/prices/price_list_excel.h"
#include "partners/prices/price_list_ext.h"
#include "partners/prices/promotions.h"
#include "partners/suppliers_agenda.h"

namespace kavlen {

void InstallSupplierEntries() {
    SuppliersAgenda = RunSuppliersAgenda;
    ShowPromotionItems = RunPromotionItems;
    RunPriceListExcel = RunPriceListToExcel;
    InstallSupplierStockHooks();
    InstallPriceListExtension();
}

}  // namespace kavlen
