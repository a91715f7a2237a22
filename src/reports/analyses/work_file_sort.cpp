/*
 * Feeds a work file's records through the external sort and writes them back over the same file.
 * One record buffer serves both callbacks, and the outcome is a fully sorted file or an empty one.
 */
#include "reports/analyses/work_file_sort.h"

#include <vector>

#include "base/messages/message_box.h"
#include "base/text/code_page_literal.h"

namespace kavlen {

bool SortWorkFileInPlace(TWorkFile& work, std::int32_t recordSize, const SortLess& less,
                         const std::function<void(void* record)>& prepare) {
    std::vector<std::uint8_t> record(static_cast<std::size_t>(recordSize));
    const std::int32_t rc = SortRecords(
        recordSize,
        [&] {
            const std::int32_t n = work.FileSize();
            for (std::int32_t i = 0; i < n; ++i) {
                work.ReadRecAt(i, record.data());
                if (prepare) prepare(record.data());
                SortPut(record.data());
            }
            // Emptied only after the last record has gone into the sort; from here on the sort
            // holds the only copy.
            work.Rewrite();
        },
        [&] {
            while (!SortEnd()) {
                SortGet(record.data());
                work.WriteRec(record.data());
            }
        },
        less);
    if (rc == kSortOk) return true;
    ShowErrorBox("Třídění prac. souboru\r"_kam.str() + SortErrorText(rc));
    // The failure may have come halfway through writing back.
    work.Rewrite();
    return false;
}

}  // namespace kavlen
