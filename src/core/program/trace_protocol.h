#pragma once
// The trace file of site "534": program directory + "\Protokol51.CHB". The
// document agenda starts it for a document (TraceDocument); the line dialog
// appends what its notes and checks do while the file exists. Elsewhere, and
// while the file is missing, nothing is written; the invoice agenda's trace
// alone writes at every site.

#include <string>
#include <string_view>

namespace kavlen {

struct DocumentRecord;

std::string Protocol51FileName();
bool Protocol51Exists();
// Starts the file anew with "Trasovani DP <type> doklad <number>".
void TraceDocument(const DocumentRecord& record);
// One line at the end of an existing file.
void AppendProtocol51(std::string_view text);
// The invoice agenda's trace (its reserved-mode edits, the invoice link
// repairs): one line at the end of the file, made when missing, whatever the
// site.
void TraceInvoiceLine(std::string_view line);

}  // namespace kavlen
