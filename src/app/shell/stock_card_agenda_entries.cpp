#include "app/shell/stock_card_agenda_entries.h"

#include "app/shell/agenda_entries.h"
#include "stock/stock_card_list.h"

namespace kavlen {

void InstallStockCardAgendaEntries() { OpenStockCardList = OpenStockCardAgenda; }

}  // namespace kavlen
