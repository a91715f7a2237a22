#pragma once
// Installs the prints of the invoice agenda: the invoice (204, 802) and its
// delivery note (159).

namespace kavlen {

void InstallInvoicePrintEntries();

}  // namespace kavlen
