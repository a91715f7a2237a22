// The job lines the material-cost tests of the main window read, written
// apart from the main window's entries, whose names the card file's own
// routines share.

#include <filesystem>

#include "app/core/working_period.h"
#include "base/code_page_literal.h"
#include "reports/stock_supplier_test_support.h"

namespace kavlen::testing {

namespace {

DocumentRecord CostLine(std::int32_t number, int type, std::string_view item, double quantity, double amount,
                        int job, int dayMonth) {
    DocumentRecord r = ReportLine(number, type, 1005, item, quantity, amount, dayMonth, "Hřebíky"_kam.str());
    r.costPlant = 1;
    r.job = static_cast<std::int16_t>(job);
    r.unit = 1;
    r.accountMd1 = 501100;
    return r;
}

}  // namespace

void WriteJobCostLines() {
    UseTextItemKeys();
    UseMovementTypes({{20, 0}, {30, 0}, {61, 10}});
    std::filesystem::create_directories(HostPath(WorkingPeriod.YearDataDir));
    CreateDocumentFile();
    const int day = 15 * 100 + WorkingPeriod.Month;
    // Job 7 in warehouse 01/005, whose lines leave the centre 0: purchases
    // of 10 for 100 and (document 4) 5 for 50, a price correction of 25
    // without quantity and own production of 4; a line without a job; job 8
    // in a type the selection leaves out.
    WriteStationDocument(UserLetter, WorkingPeriod.MonthText,
                         {ReportLine(1, 20, 1005, "", 0, 0, day), CostLine(1, 20, "100", 10, 100, 7, day),
                          CostLine(1, 20, "200", 1, 9, 0, day), CostLine(1, 20, "400", 0, 25, 7, day)});
    WriteStationDocument(UserLetter, WorkingPeriod.MonthText,
                         {ReportLine(4, 20, 1005, "", 0, 0, day), CostLine(4, 20, "100", 5, 50, 7, day + 100)});
    WriteStationDocument(UserLetter, WorkingPeriod.MonthText,
                         {ReportLine(2, 61, 1005, "", 0, 0, day), CostLine(2, 61, "300", 4, 40, 7, day)});
    WriteStationDocument(UserLetter, WorkingPeriod.MonthText,
                         {ReportLine(3, 30, 1005, "", 0, 0, day), CostLine(3, 30, "100", 2, 20, 8, day)});
}

}  // namespace kavlen::testing
