/*
 * Binds the archiving hooks to the archive routines and adapts their arguments on the way.
 */
#include "shell/archive_entries.h"

#include "core/param_files.h"
#include "shell/agenda_entries.h"
#include "base/files/program_values.h"
#include "base/text/text_routines.h"
#include "period/archive/archive_sets.h"
#include "period/archive/period_archives.h"
#include "stock/documents/month_document_file.h"

namespace kavlen {

void InstallArchiveEntries() {
    RunArchiving = [] { RunMainMenuArchive(); };
    RunYearArchive = [](int command) { RunYearArchiveCommand(command); };
    // The start-up passes the transfer directory; the commands are prefixed
    // with the program directory.
    SetArchiveParameters = [](const std::string&) {
        // ParamRecord and ProgramDirectory are read when the hook is called, not when it is
        // installed.
        InstallArchiveParameters(ArchiveParametersOf(ParamRecord()), ProgramDirectory);
    };
    ArchivePeriodDataSet = [](int dataSet, int month, int year2) {
        // Both numbers become two-digit texts: month 3 of year 5 is passed as "03" and "05".
        ArchivePeriodDataSetRun(dataSet, IntToStrZero(month, 2), IntToStrZero(year2, 2));
    };
}

}  // namespace kavlen
