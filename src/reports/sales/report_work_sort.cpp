#include "reports/sales/report_work_sort.h"

#include <vector>

#include "base/messages/message_box.h"
#include "base/storage/external_sort.h"
#include "base/storage/work_file.h"
#include "base/text/code_page_literal.h"

namespace kavlen {

void PutWorkFileIntoSort(TWorkFile& work, std::size_t recordSize) {
    std::vector<std::uint8_t> record(recordSize);
    const std::int32_t n = work.FileSize();
    for (std::int32_t i = 0; i < n; ++i) {
        work.ReadRecAt(i, record.data());
        SortPut(record.data());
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
