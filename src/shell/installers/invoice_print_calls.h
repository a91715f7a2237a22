#pragma once
// Installs the prints of the invoice agenda: the invoice (204, 802), its
// delivery note (159) and consignment notes (160, 161).

namespace kavlen {

void InstallInvoicePrintEntries();

}  // namespace kavlen
