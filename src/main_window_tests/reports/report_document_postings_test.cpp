// Documents the report and export tests of the main window read (the job
// lines of the material-cost analysis, a transfer for the item export),
// written apart from the main window's entries, whose names the card file's
// own routines share.

#include <filesystem>

#include "base/text/code_page_literal.h"
#include "core/program/working_period.h"
#include "reports/analyses/stock_supplier_test_support.h"

namespace kavlen::testing {

namespace {

DocumentRecord CostLine(std::int32_t number, int type, std::string_view item, double quantity,
                        double amount, int job, int dayMonth) {
    DocumentRecord r =
        ReportLine(number, type, 1005, item, quantity, amount, dayMonth, "Hřebíky"_kam.str());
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
    WriteStationDocument(
        UserLetter, WorkingPeriod.MonthText,
        {ReportLine(1, 20, 1005, "", 0, 0, day), CostLine(1, 20, "100", 10, 100, 7, day),
         CostLine(1, 20, "200", 1, 9, 0, day), CostLine(1, 20, "400", 0, 25, 7, day)});
    WriteStationDocument(
        UserLetter, WorkingPeriod.MonthText,
        {ReportLine(4, 20, 1005, "", 0, 0, day), CostLine(4, 20, "100", 5, 50, 7, day + 100)});
    WriteStationDocument(
        UserLetter, WorkingPeriod.MonthText,
        {ReportLine(2, 61, 1005, "", 0, 0, day), CostLine(2, 61, "300", 4, 40, 7, day)});
    WriteStationDocument(
        UserLetter, WorkingPeriod.MonthText,
        {ReportLine(3, 30, 1005, "", 0, 0, day), CostLine(3, 30, "100", 2, 20, 8, day)});
}

void WriteTransferAndPurchase() {
    UseMovementTypes({{10, 1}, {40, 0}, {80, 0}});
    std::filesystem::create_directories(HostPath(WorkingPeriod.YearDataDir));
    CreateDocumentFile();
    const int day = 15 * 100 + WorkingPeriod.Month;
    // Document 5 moves 3 pieces of item 100 from 01/001 to 01/002 in its
    // first line: the receiving side (type 40) follows the issuing line in
    // the file, outside the chain.
    WriteStationDocument(UserLetter, WorkingPeriod.MonthText,
                         {ReportLine(5, 80, 1001, "100", 3, 30, day, "Vydej")},
                         {ReportLine(5, 40, 1002, "100", 3, 30, day, "Prijem")});
    // Document 6: a receipt whose second line was cancelled.
    DocumentRecord cancelled = ReportLine(6, 10, 1001, "120", 9, 90, day, "Zruseno");
    cancelled.flags |= kDocCancelled;
    WriteStationDocument(UserLetter, WorkingPeriod.MonthText,
                         {ReportLine(6, 10, 1001, "", 0, 0, day),
                          ReportLine(6, 10, 1001, "120", 2, 20, day, "Matice"), cancelled});
}

}  // namespace kavlen::testing
