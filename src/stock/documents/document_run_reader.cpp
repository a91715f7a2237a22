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

}  // namespace kavlen
