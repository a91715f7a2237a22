#pragma once
// The invoice agenda's entries: command 141 and what the agenda asks of the
// start-up code.

namespace kavlen {

void InstallInvoiceAgendaEntries();

}  // namespace kavlen
