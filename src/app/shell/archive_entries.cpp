#include "app/shell/archive_entries.h"

#include "app/core/param_files.h"
#include "app/shell/agenda_entries.h"
#include "base/program_values.h"
#include "base/text_routines.h"
#include "period/archive_sets.h"
#include "period/period_archives.h"
#include "stock/month_document_file.h"

namespace kavlen {

void InstallArchiveEntries() {
    RunArchiving = [] { RunMainMenuArchive(); };
    RunYearArchive = [](int command) { RunYearArchiveCommand(command); };
    // The start-up passes the transfer directory; the commands are prefixed
    // with the program directory.
    SetArchiveParameters = [](const std::string&) {
        InstallArchiveParameters(ArchiveParametersOf(ParamRecord()), ProgramDirectory);
    };
    ArchivePeriodDataSet = [](int dataSet, int month, int year2) {
        ArchivePeriodDataSetRun(dataSet, IntToStrZero(month, 2), IntToStrZero(year2, 2));
    };
}

}  // namespace kavlen
