#pragma once
// Installs the stock-card agenda: the card list of a warehouse (300..340).

namespace kavlen {

void InstallStockCardAgendaEntries();

}  // namespace kavlen
