#include "core/program/month_run_marker.h"

#include <algorithm>
#include <optional>

#include "base/files/file_set_rollback.h"
#include "base/messages/message_box.h"
#include "base/text/code_page_literal.h"
#include "base/text/text_routines.h"
#include "core/program/data_file_names.h"
#include "core/program/working_period.h"
#include "platform/host_path.h"

namespace kavlen {
namespace {

// Whether a marker may lie in the year's folder. Only the program writes the
// marker, under the spelling its name has here, so in a folder that keeps the
// program's spelling of names (the station's document file of the month is
// there so spelled) one look at that name tells; a folder whose names came
// in another case is searched whatever the case.
bool MarkerMayExist(std::string_view monthText, std::string_view yy) {
    const std::string documents = DocumentFileName(monthText, yy, UserLetter);
    const std::optional<std::string> found = ExactHostPath(documents);
    return !found ||
           ProgramFileMayExistBeside(documents, *found, MonthRunMarkerName(monthText, yy));
}

}  // namespace

std::string MonthRunMarkerName(std::string_view monthText, std::string_view yy) {
    return YearDataDir(yy) + "KVSADA.M" + std::string(monthText);
}

bool RestoreUnfinishedMonthRun(std::string_view monthText, std::string_view yy) {
    if (!MarkerMayExist(monthText, yy)) return true;
    if (RestoreUnfinishedFileSet(MonthRunMarkerName(monthText, yy))) return true;
    ShowErrorBox(
        "Nedokončený běh měsíce nelze vrátit, soubory měsíce nejsou v pořádku:\r"_kam.str() +
        MonthRunMarkerName(monthText, yy));
    return false;
}

bool RestoreUnfinishedMonthRuns(int lastMonth, std::string_view yy) {
    // No year's folder (whatever the case of its name), no marker in it.
    if (!FoundHostPath(YearDataDir(yy))) return true;
    bool ok = true;
    for (int month = 1; month <= std::min(lastMonth, 12); ++month)
        ok = RestoreUnfinishedMonthRun(IntToStrZero(month, 2), yy) && ok;
    return ok;
}

}  // namespace kavlen
