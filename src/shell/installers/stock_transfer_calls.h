#pragma once
// The stock transfer to the accounting system (170), the code-list transfer
// (177), the stock journal family and the monthly stock accounting installed
// into the main window's entries.

namespace kavlen {

void InstallStockTransferEntries();

}  // namespace kavlen
