/*
 * Writes trace lines to one text file, opening it anew for each write so that no handle is held
 * between calls. TraceDocument truncates or creates the file, and its existence is then what lets
 * AppendProtocol51 write. TraceInvoiceLine checks neither site nor existence, so at a traced site
 * the file it creates also switches AppendProtocol51 on.
 */
#include "core/program/trace_protocol.h"

#include <fstream>

#include "base/files/file_helpers.h"
#include "base/files/program_values.h"
#include "base/messages/message_box.h"
#include "core/program/document_record.h"
#include "core/program/site_rules.h"
#include "core/program/working_period.h"
#include "platform/host_path.h"

namespace kavlen {

std::string Protocol51FileName() {
    // Trailing backslashes go first, so "C:\KV\" and "C:\KV" both give "C:\KV\Protokol51.CHB".
    std::string dir = ProgramDirectory;
    while (!dir.empty() && dir.back() == '\\') dir.pop_back();
    return dir + "\\Protokol51.CHB";
}

bool Protocol51Exists() {
    return FileFound(Protocol51FileName());
}

void TraceDocument(const DocumentRecord& record) {
    if (!DocumentTraceProtocol()) return;
    std::ofstream out(HostPath(Protocol51FileName()), std::ios::binary | std::ios::trunc);
    out << "Trasovani DP " << static_cast<int>(record.movementType) << " doklad " << record.number
        << "\r\n";
    if (!out) ShowIOError(Protocol51FileName(), 101);
}

void AppendProtocol51(std::string_view text) {
    if (!DocumentTraceProtocol() || !Protocol51Exists()) return;
    std::ofstream out(HostPath(Protocol51FileName()), std::ios::binary | std::ios::app);
    out << text << "\r\n";
    if (!out) ShowIOError(Protocol51FileName(), 101);
}

void TraceInvoiceLine(std::string_view line) {
    std::ofstream out(HostPath(Protocol51FileName()), std::ios::binary | std::ios::app);
    out << line << "\r\n";
    if (!out) ShowIOError(Protocol51FileName(), 101);
}

}  // namespace kavlen
