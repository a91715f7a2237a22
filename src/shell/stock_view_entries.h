#pragma once
// The stock side of the partners' windows: the card reads of the customer
// price windows and the annual contracts' movements, installed at start-up.

namespace kavlen {

void InstallStockViewEntries();

}  // namespace kavlen
