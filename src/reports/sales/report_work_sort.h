#pragma once
// The steps the reports share around the external sort of their work file.

#include <cstddef>
#include <cstdint>

namespace kavlen {

class TWorkFile;

// From a sort's input routine: hands every record of the work file over.
void PutWorkFileIntoSort(TWorkFile& work, std::size_t recordSize);
// After SortRecords: with result 0 the work file is positioned at its start
// and true comes back; otherwise "Třídění prac. souboru" and the sort's text
// are shown and false comes back.
bool SortedWorkFileReady(TWorkFile& work, std::int32_t sortResult);

}  // namespace kavlen
