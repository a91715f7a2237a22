#include "stock/documents/document_run_reader.h"

#include <algorithm>

namespace kavlen {

void DocumentRunReader::Read(std::int32_t n, DocumentRecord& record) {
    if (n >= first_ && n - first_ < count_) {
        record = run_[static_cast<std::size_t>(n - first_)];
        return;
    }
    run_.resize(static_cast<std::size_t>(kRun));
    first_ = n;
    count_ = std::max(0, file_.ReadRun(n, kRun, run_.data()));
    if (count_ > 0) {
        record = run_.front();
        return;
    }
    file_.ReadRecordInto(n, record);
}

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
    // The file only grows: its size is asked again only for a link beyond it.
    std::int32_t records = file_.FileSize();
    std::int64_t visited = 0;
    for (std::int32_t n = first; n >= 0 && file_.OK();) {
        if (n >= records) records = file_.FileSize();
        if (n >= records) return;
        file_.CheckChainLength(++visited, records);
        DocumentRecord r{};
        Read(n, r);
        if (!file_.OK()) return;
        if (!visit(n, r)) return;
        n = r.cardLink;
    }
}

}  // namespace kavlen
