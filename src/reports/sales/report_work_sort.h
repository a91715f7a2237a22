#pragma once
// The step the sales reports share after the sort of their work file.

#include <cstdint>

namespace kavlen {

class TWorkFile;

// After the sort: with result 0 the work file is positioned at its start and
// true comes back; otherwise "Třídění prac. souboru" and the sort's text are
// shown (ShowWorkFileSortError) and false comes back.
bool SortedWorkFileReady(TWorkFile& work, std::int32_t sortResult);

}  // namespace kavlen
