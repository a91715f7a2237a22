#pragma once
// Installs the entries of the issued invoices (the invoice store, its yearly
// index and the number series) into the main window's entries and the hooks
// of the stock layer.

namespace kavlen {

void InstallSalesEntries();

}  // namespace kavlen
