
#include "accounting/statutory/intrastat_file.h"
#include "core/program/working_period.h"
#include "core/program_ini.h"
#include "sales/invoices/invoice_list.h"
#include "shell/installers/installers.h"
#include "windows/stock/cards/material_group_index.h"
#include "windows/stock/cards/stock_card_list.h"

namespace kavlen {

void InstallStockCardAgendaCalls() {
    StockCardListCalls.openAgendaLists = [] {
        LoadIntrastatCodeLists();
        UseInvoiceList(WorkingPeriod.MonthText);
    };
    StockCardListCalls.closeAgendaLists = [] {
        FreeCurrentInvoiceList();
        CloseDocumentSupplements();
    };
    StockCardListCalls.useInvoiceList = [](const std::string& month) { UseInvoiceList(month); };
    StockCardListCalls.freeInvoiceList = FreeCurrentInvoiceList;
    // The "Index" panels of the list windows open the material groups.
    InstallMaterialGroupIndexWindow();
}

}  // namespace kavlen
