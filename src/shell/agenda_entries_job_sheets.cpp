/*
 * Points the job-sheet hooks at the routines that do the work; the hooks lead there only once
 * InstallJobSheetEntries has run.
 */
#include "shell/agenda_entries_job_sheets.h"

#include "agendas/job_sheets/job_sheet_files.h"
#include "agendas/job_sheets/job_sheet_link.h"
#include "agendas/job_sheets/job_sheet_windows.h"
#include "agendas/job_sheets/vehicle_windows.h"
#include "shell/agenda_entries.h"
#include "stock/document_windows/job_sheet_step.h"

namespace kavlen {

void InstallJobSheetEntries() {
    OpenJobSheetsAgenda = [] { ShowJobSheets(); };
    RebuildJobSheets = [] { ReorganizeJobSheets(); };
    OpenJobsByVehicle = [] { ShowVehicles(true); };
    // Callers pass the firm alone; the first argument is fixed to nullptr here.
    DocumentJobSheetCalls.choose = [](std::int32_t firm) { return ChooseJobSheetForDocument(nullptr, firm); };
}

}  // namespace kavlen
