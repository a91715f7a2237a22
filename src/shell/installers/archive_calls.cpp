
#include "base/text/text_routines.h"
#include "core/program/station_files.h"
#include "period/archive/archive_sets.h"
#include "shell/installers/installers.h"
#include "stock/documents/month_document_file.h"
#include "windows/period/archive/period_archives.h"

namespace kavlen {

void InstallArchiveCalls() {
    MonthDocumentFileCalls.archivePeriodDataSet = [](int dataSet, int month, int year2) {
        // The backup as the program ends may be left out: nothing changes
        // for good after it.
        ArchivePeriodDataSetRun(dataSet, IntToStrZero(month, 2), IntToStrZero(year2, 2),
                                ProgramEnding);
    };
}

}  // namespace kavlen
