#pragma once
// Whole periods archived on the standard sets: the main-menu archive (190),
// the compulsory archive of a period before it changes for good, and the
// yearly archive and its restore (445, 446).

#include <string_view>

namespace kavlen {

// 1 when the archive dialog ran; 0 when files of the set are held by another
// station (nothing is shown then). The dialog cannot be cancelled.
int ArchivePeriodDataSetRun(int set, std::string_view mm, std::string_view yy);
void RunMainMenuArchive();
void RunYearArchiveCommand(int command);

}  // namespace kavlen
