#pragma once
// Installs the entries of the stock documents (the month's document file,
// its index and the [Formula] switches) into the main window's entries.

namespace kavlen {

void InstallDocumentEntries();

}  // namespace kavlen
