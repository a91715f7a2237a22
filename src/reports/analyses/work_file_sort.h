#pragma once
// Sorting a report's work file in place through the external sort.
//
//     if (!SortWorkFileInPlace(work_, sizeof(Rec), Less)) return;  // told, DataFailed
//
// The records are read into the sort, the file is emptied and the sorted
// records are written back from its start. A failed sort tells the user
// "Třídění prac. souboru" with the sort's own text and leaves the work file
// empty: a partly sorted file is never printed as if it were whole.

#include <cstdint>
#include <functional>

#include "base/storage/external_sort.h"
#include "base/storage/work_file.h"

namespace kavlen {

// prepare (optional) may change each record before it goes into the sort.
bool SortWorkFileInPlace(TWorkFile& work, std::int32_t recordSize, const SortLess& less,
                         const std::function<void(void* record)>& prepare = nullptr);

}  // namespace kavlen
