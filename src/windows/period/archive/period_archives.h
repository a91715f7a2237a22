#pragma once
// Whole periods archived on the standard sets: the main-menu archive (190),
// the compulsory archive of a period before it changes for good, and the
// yearly archive and its restore (445, 446).

#include <string_view>

namespace kavlen {

// 1 when the archive dialog ran; 0 when files of the set are held by another
// station (nothing is shown then). The dialog cannot be cancelled, unless
// `mayCancel` (the backup of changed documents as the program ends).
int ArchivePeriodDataSetRun(int set, std::string_view mm, std::string_view yy,
                            bool mayCancel = false);
// The archive of a month's data set (two-digit year); the backup as the
// program ends may be left out: nothing changes for good after it.
void ArchiveMonthDataSet(int set, int month, int year2);
void RunMainMenuArchive();
void RunYearArchiveCommand(int command);

}  // namespace kavlen
