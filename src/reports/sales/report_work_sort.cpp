/*
 * Turns a sort result into a go-ahead for reading: a failure is shown and returned as false,
 * success rewinds the file.
 */
#include "reports/sales/report_work_sort.h"

#include "base/storage/work_file.h"
#include "base/storage/work_file_sort.h"

namespace kavlen {

bool SortedWorkFileReady(TWorkFile& work, std::int32_t sortResult) {
    if (sortResult != kSortOk) {
        ShowWorkFileSortError(sortResult);
        return false;
    }
    work.Reset();
    return true;
}

}  // namespace kavlen
