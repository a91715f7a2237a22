#include "core/program/month_run_marker.h"

#include "base/files/file_set_rollback.h"
#include "base/messages/message_box.h"
#include "base/text/code_page_literal.h"
#include "core/program/data_file_names.h"

namespace kavlen {

std::string MonthRunMarkerName(std::string_view monthText, std::string_view yy) {
    return YearDataDir(yy) + "KVSADA.M" + std::string(monthText);
}

bool RestoreUnfinishedMonthRun(std::string_view monthText, std::string_view yy) {
    if (RestoreUnfinishedFileSet(MonthRunMarkerName(monthText, yy))) return true;
    ShowErrorBox(
        "Nedokončený běh měsíce nelze vrátit, soubory měsíce nejsou v pořádku:\r"_kam.str() +
        MonthRunMarkerName(monthText, yy));
    return false;
}

}  // namespace kavlen
