#pragma once
// Installs the stock-card agenda: the card list of a warehouse (300..340),
// and the material-group side window of the list windows' "Index" panels.

namespace kavlen {

void InstallStockCardAgendaEntries();

}  // namespace kavlen
