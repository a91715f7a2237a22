#pragma once
// "Konverze do DBF" of the document list: every live record of the open
// month's documents as a row of DATA<mm>.DBF; a transfer line gives the
// issuing and the receiving side.

namespace kavlen {

void ExportDocumentItemsDbf();

}  // namespace kavlen
