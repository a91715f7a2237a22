#include "app/shell/stock_card_agenda_entries.h"

#include "app/shell/agenda_entries.h"
#include "stock/material_group_index.h"
#include "stock/stock_card_list.h"

namespace kavlen {

void InstallStockCardAgendaEntries() {
    OpenStockCardList = OpenStockCardAgenda;
    // The "Index" panels of the list windows open the material groups.
    CreateMaterialGroupIndexWindow = InstallMaterialGroupIndexWindow;
    InstallMaterialGroupIndexWindow();
}

}  // namespace kavlen
