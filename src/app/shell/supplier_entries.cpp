/*
 * Connects the suppliers agenda, the promotion items and the price list's Excel output to their
 * slots, then installs the hooks these agendas need from the stock files.
 */
#include "app/shell/supplier_entries.h"

#include "app/shell/agenda_entries.h"
#include "partners/price_list_excel.h"
#include "partners/price_list_ext.h"
#include "partners/promotions.h"
#include "partners/suppliers_agenda.h"

namespace kavlen {

void InstallSupplierEntries() {
    SuppliersAgenda = RunSuppliersAgenda;
    ShowPromotionItems = RunPromotionItems;
    RunPriceListExcel = RunPriceListToExcel;
    // Fills SupplierGoodsCalls, through which the partners layer reaches item-partner files and
    // stock cards.
    InstallSupplierStockHooks();
    InstallPriceListExtension();
}

}  // namespace kavlen
