#pragma once
// Installs the lines window of a stock document behind the document agenda's
// call to open a document's lines.

namespace kavlen {

void InstallDocumentLinesEntries();

}  // namespace kavlen
