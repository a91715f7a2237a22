/*
 * Passes a command number straight to one other agenda's function, and opens and closes the lists
 * those agendas share with the card list.
 */
#include "windows/stock/cards/card_list_commands.h"

#include "accounting/statutory/intrastat_file.h"
#include "core/program/working_period.h"
#include "sales/invoices/invoice_list.h"
#include "stock/cards/excise_item_list.h"
#include "windows/accounting/statutory/excise_items_window.h"
#include "windows/agendas/recipes/recipe_assignment.h"
#include "windows/orders/blocking_cards/blocking_card_windows.h"
#include "windows/period/closing/month_recalculation.h"
#include "windows/reports/exports/dbf_export_commands.h"

namespace kavlen {

void RunCardListCommand(int command) {
    switch (command) {
        case 0:
            AssignRecipeToCurrentCard();
            break;
        case 180:
            RecalculateCurrentWarehouse(1);
            break;
        case 710:
            ShowBlockingCardsOfCurrentCard();
            break;
        case 713:
            ExportCardsDbf();
            break;
        case 725:
            EditExciseItemOfCurrentCard();
            break;
        default:
            break;
    }
}

void OpenCardAgendaLists() {
    LoadIntrastatCodeLists();
    // The list is chosen by the month text in WorkingPeriod at this moment, so the working month
    // has to be set before the lists are opened.
    UseInvoiceList(WorkingPeriod.MonthText);
    OpenExciseItems();
}

void CloseCardAgendaLists() {
    // The excise items, opened last, are closed first, before the invoice list is freed.
    CloseExciseItems();
    FreeCurrentInvoiceList();
    CloseDocumentSupplements();
}

}  // namespace kavlen
