#pragma once
// The entries of the stock-status reports that ask nothing before their
// report dialog, as the main window's commands call them:
//
//   RunItemsWithoutMovement (scope): 1301 (2)
//   PrintAccountStockValue (scope): 1330 (2), the card list's 213 (1)
//
// Scope 1 is the current warehouse, 2 every warehouse of the list. The
// balance list and the inventory list ask first: their entries are windows
// (windows/reports/stock/stock_list_entry.h, inventory_list.h).

namespace kavlen {

void RunItemsWithoutMovement(int scope);
void PrintAccountStockValue(int scope);

}  // namespace kavlen
