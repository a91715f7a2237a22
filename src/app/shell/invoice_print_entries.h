#pragma once
// Installs the prints of the invoice agenda: the delivery note of an invoice
// (159).

namespace kavlen {

void InstallInvoicePrintEntries();

}  // namespace kavlen
