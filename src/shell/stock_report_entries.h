#pragma once
// The stock-status reports of "Sestavy" and of the card list: the balance
// list and its variants, the opening state (181, 189, 388, 412, 456, 1300,
// 4121, 4560, "ZustSoupiska4"), the items without movement (1301), the
// accounting stock value (1330, 213) and the inventory list (183, 1350, 417).

namespace kavlen {

void InstallStockReportEntries();

}  // namespace kavlen
