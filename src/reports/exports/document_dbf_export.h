#pragma once
// "Konverze do DBF" of the document list: every live record of the open
// month's documents as a row of DATA<mm>.DBF; a transfer line gives the
// issuing and the receiving side.

#include <string>

namespace kavlen {

// "<year data directory>DATA<mm>.DBF", the name the file dialog proposes.
std::string DocumentItemsProposedName();
// The table `name` (screen text) from the open month's documents, texts in
// DBF coding 0-4; nothing without them. The document list's command
// (windows/reports/exports/dbf_export_commands.h) asks, then writes.
void WriteDocumentItemsTable(const std::string& name, int coding);

}  // namespace kavlen
