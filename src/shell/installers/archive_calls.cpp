
/*
 * Gives the month document file its archiving routine through a call table.
 */
#include "shell/installers/installers.h"
#include "stock/documents/month_document_file.h"
#include "windows/period/archive/period_archives.h"

namespace kavlen {

void InstallArchiveCalls() {
    MonthDocumentFileCalls.archivePeriodDataSet = ArchiveMonthDataSet;
}

}  // namespace kavlen
