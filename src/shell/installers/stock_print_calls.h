#pragma once
// Installs the prints of the document agenda: the stock document (F3), and
// the delivery notes and picking list of a document.

namespace kavlen {

void InstallStockPrintEntries();

}  // namespace kavlen
