#pragma once
// The entries of the stock-status reports, as the main window's commands
// call them (the shell installs them in its agenda entries).
//
//   PrintStockList (scope, flags, totals only): 1300 (2, 0x02, 0), 388 (2, 0x82, 0),
//     456 (2, 0x82, 1), 4560 (2, 0xA2, 0), 412 (2, 0x42, 0), 4121 (2, 0x182, 0),
//     "s prodejními cenami" (2, 0x12, 0), the card list's 181 (1, 0x02, 0) and 189 (1, 0x01, 0)
//   RunItemsWithoutMovement (scope): 1301 (2)
//   PrintAccountStockValue (scope): 1330 (2), the card list's 213 (1)
//   PrintInventoryList (scope, bit 0x80 by the yearly opening): 1350 (2), 417 (0x82), 183 (1)
//
// Scope 1 is the current warehouse, 2 every warehouse of the list.

namespace kavlen {

void PrintStockList(int scope, int flags, int totalsOnly);
void RunItemsWithoutMovement(int scope);
void PrintAccountStockValue(int scope);
void PrintInventoryList(int argument);

}  // namespace kavlen
