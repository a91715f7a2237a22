#include "stock/documents/document_run_reader.h"

namespace kavlen {

void DocumentRunReader::ForEachOfDocument(std::int32_t first, const Visit& visit) {
    const std::int32_t records = file_.FileSize();
    std::int64_t visited = 0;
    for (std::int32_t n = first; n >= 0 && n < records;) {
        file_.CheckChainLength(++visited, records);
        DocumentRecord r{};
        Read(n, r);
        if (!visit(n, r)) return;
        n = r.documentLink;
    }
}

void DocumentRunReader::ForEachOfCardChain(std::int32_t first, const Visit& visit) {
    // The file only grows: its size is asked at the reader's first walk and
    // again only for a link beyond it (InFile).
    std::int64_t visited = 0;
    for (std::int32_t n = first; n >= 0 && file_.OK();) {
        if (!InFile(n)) return;
        file_.CheckChainLength(++visited, records_);
        DocumentRecord r{};
        Read(n, r);
        if (!file_.OK()) return;
        if (!visit(n, r)) return;
        n = r.cardLink;
    }
}

}  // namespace kavlen
