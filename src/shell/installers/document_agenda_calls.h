#pragma once
// Installs the entries of the document agenda: the document list of a
// warehouse (100..140), the month file and period commands (172, 191, 409),
// the stock consistency test and the close of the month's documents.

namespace kavlen {

void InstallDocumentAgendaEntries();

}  // namespace kavlen
