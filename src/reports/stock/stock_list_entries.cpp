// The entry of the items without movement. The balance list and its
// variants and the opening state start from their window
// (windows/reports/stock/stock_list_entry.h).

#include "reports/stock/stock_reports.h"

#include "base/messages/message_box.h"
#include "base/messages/ui_language.h"
#include "base/numbers/date_num.h"
#include "base/text/code_page_literal.h"
#include "base/text/text_routines.h"
#include "core/param_sections.h"
#include "core/program/program_options.h"
#include "core/program/working_period.h"
#include "print/report_print_dialog.h"
#include "reports/stock/account_stock_report.h"
#include "reports/stock/stock_list_report.h"

namespace kavlen {

// Asks for a number of months and prints the stock without an issue in that time. The months are
// counted back from the working period to a threshold day, which goes into StockRun together with
// the report kind before the dialog runs the report. Cancelling, or entering nothing above zero,
// leaves StockRun untouched.
void RunItemsWithoutMovement(int scope) {
    std::string value;
    if (InputTextBox(GetProgText(28, 1, "Bezobrátkové položky"_kam),
                     GetProgText(28, 2, "Počet měsíců, kdy nebyl proveden výdej"_kam), value, 2,
                     2) != kResultOk)
        return;
    const int months = TextToInt(StripChar('B', ' ', value));
    if (months <= 0) return;
    int m = WorkingPeriod.Month;
    int y = ExpandYear(static_cast<std::uint16_t>(WorkingPeriod.Year2));
    const int year = y;
    // The working month itself counts as the first, so the loop steps back one time fewer: 3
    // months from February 2024 end at December 2023.
    for (int i = 1; i < months; ++i) {
        if (--m == 0) {
            m = 12;
            --y;
        }
    }
    StockRun = StockListRun{};
    StockRun.flags = kListBalance;
    TStockListReport report(scope);
    report.Title = "Položky bez výdeje od 1."_kam.str() + std::to_string(m) + "." +
                   std::to_string(y) + " do " +
                   std::to_string(DaysInMonth(static_cast<std::uint16_t>(WorkingPeriod.Month),
                                              static_cast<std::uint16_t>(year))) +
                   "." + WorkingPeriod.MonthText + "." + std::to_string(year);
    // The first day of month m, from a text such as 12.2023. PrepareWarehouse keeps only cards
    // dated before it, so an issue within the threshold month takes the card off the list.
    StockRun.thresholdDay = static_cast<std::uint16_t>(
        DateTextToNum(IntToStrZero(m, 2) + "." + IntToStrZero(y, 4), kDateMonthLong));
    StockRun.kind = kKindWithoutMovement;
    report.Setup();
    RunReportDialog("Bezobrátkové položky"_kam, StockListFields(report), &report, 1);
}

}  // namespace kavlen
