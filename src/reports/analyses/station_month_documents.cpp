/*
 * Yields either an opened document file with its registry loaded or null, so a caller needs one
 * test before reading.
 */
#include "reports/analyses/station_month_documents.h"

#include "base/files/program_values.h"
#include "core/program/data_file_names.h"
#include "core/program/working_period.h"
#include "platform/file_system.h"

namespace kavlen {

std::unique_ptr<TDocumentFile> OpenStationMonthDocuments(const std::string& month) {
    if (!FileOrFolderExists(DocumentFileName(month, WorkingPeriod.YearText2, UserLetter)))
        return nullptr;
    std::unique_ptr<TDocumentFile> documents = TDocumentFile::InitNoIndex(month);
    if (!documents || !documents->OK()) {
        // A file object that failed to open is still ended here, since the caller gets only null.
        if (documents) documents->Done();
        return nullptr;
    }
    documents->LoadIndex(1);
    return documents;
}

}  // namespace kavlen
