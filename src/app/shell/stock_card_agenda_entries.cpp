/*
 * Connects the stock-card list to the agenda entry that opens it and supplies the code lists and
 * invoice list it works with. The card list reaches these through StockCardListCalls, where the
 * opening and closing steps form a pair.
 */
#include "app/shell/stock_card_agenda_entries.h"

#include "accounting/intrastat_file.h"
#include "app/core/program_ini.h"
#include "app/core/working_period.h"
#include "app/shell/agenda_entries.h"
#include "sales/invoice_list.h"
#include "stock/material_group_index.h"
#include "stock/stock_card_list.h"

namespace kavlen {

void InstallStockCardAgendaEntries() {
    OpenStockCardList = OpenStockCardAgenda;
    // The lambda reads WorkingPeriod when the agenda opens, not at installation, so a month
    // changed in between is respected.
    StockCardListCalls.openAgendaLists = [] {
        LoadIntrastatCodeLists();
        UseInvoiceList(WorkingPeriod.MonthText);
    };
    // Counterpart of openAgendaLists: the invoice list taken into use there is freed here,
    // together with the document supplements.
    StockCardListCalls.closeAgendaLists = [] {
        FreeCurrentInvoiceList();
        CloseDocumentSupplements();
    };
    // Lets the card list switch to the invoices of another month than the one openAgendaLists
    // chose.
    StockCardListCalls.useInvoiceList = [](const std::string& month) { UseInvoiceList(month); };
    // The "Index" panels of the list windows open the material groups.
    CreateMaterialGroupIndexWindow = InstallMaterialGroupIndexWindow;
    // Besides being stored in the slot for later calls, the function runs once now, so its effect
    // does not wait for the first use of the slot.
    InstallMaterialGroupIndexWindow();
}

}  // namespace kavlen
