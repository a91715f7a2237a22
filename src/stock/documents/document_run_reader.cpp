/*
 * Walks chains of records: each step reads a record, hands it to the visitor and takes the next
 * link from that copy, until the visitor answers false or a link leaves the file.
 */
#include "stock/documents/document_run_reader.h"

namespace kavlen {

std::int32_t DocumentRunReader::ReadHeaderAt(int p, DocumentRecord& header) {
    const std::int32_t n = file_.Index ? file_.Index->HeaderRecordAt(p - 1) : -1;
    if (!InFile(n)) return -1;
    Read(n, header, records_);
    return n;
}

void DocumentRunReader::ForEachOfDocument(std::int32_t first, const Visit& visit) {
    std::int64_t visited = 0;
    for (std::int32_t n = first; InFile(n);) {
        file_.CheckChainLength(++visited, records_);
        DocumentRecord r{};
        Read(n, r, records_);
        if (!visit(n, r)) return;
        n = r.documentLink;
    }
}

void DocumentRunReader::ForEachOfCardChain(std::int32_t first, const Visit& visit) {
    std::int64_t visited = 0;
    for (std::int32_t n = first; file_.OK() && InFile(n);) {
        file_.CheckChainLength(++visited, records_);
        DocumentRecord r{};
        Read(n, r, records_);
        // After a failed read r cannot be relied on, so it is neither shown to the visitor nor
        // asked for its link.
        if (!file_.OK()) return;
        if (!visit(n, r)) return;
        n = r.cardLink;
    }
}

}  // namespace kavlen
