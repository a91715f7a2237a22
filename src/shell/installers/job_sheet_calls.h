#pragma once
// Installs the workshop's job sheets: the agenda (149), the reorganisation
// of the job-sheet file (906), the jobs by vehicle (1491) and the header
// step of a stock document made from a job sheet.

namespace kavlen {

void InstallJobSheetEntries();

}  // namespace kavlen
