#include "reports/sales/report_work_sort.h"

#include <algorithm>
#include <vector>

#include "base/messages/message_box.h"
#include "base/storage/external_sort.h"
#include "base/storage/work_file.h"
#include "base/text/code_page_literal.h"

namespace kavlen {

void PutWorkFileIntoSort(TWorkFile& work, std::size_t recordSize) {
    // The work file is this run's own: its records come a run to one read.
    constexpr std::int32_t kRun = 64;
    std::vector<std::uint8_t> run(recordSize * kRun);
    const std::int32_t n = work.FileSize();
    for (std::int32_t i = 0; i < n;) {
        std::int32_t got =
            recordSize == work.RecSize ? work.ReadRun(i, std::min(kRun, n - i), run.data()) : -1;
        if (got <= 0) {
            work.ReadRecAt(i, run.data());
            got = 1;
        }
        for (std::int32_t k = 0; k < got; ++k) SortPut(run.data() + k * recordSize);
        i += got;
    }
}

bool SortedWorkFileReady(TWorkFile& work, std::int32_t sortResult) {
    if (sortResult != kSortOk) {
        ShowErrorBox("Třídění prac. souboru\r"_kam.str() + SortErrorText(sortResult));
        return false;
    }
    work.Reset();
    return true;
}

}  // namespace kavlen
