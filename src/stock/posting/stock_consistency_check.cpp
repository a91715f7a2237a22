/*
 * Checks that the opening values of a warehouse's month equal the closing values of the month
 * before, and on request that the cards agree with the month's document lines. Both the daily
 * check and the yearly run end in ConsistencyTest, which holds a lock file so that stations test
 * one after another. An opening mismatch is shown in an error box, while differences between cards
 * and lines are returned to the caller. A day file named after today's date keeps one key per
 * warehouse and working period, which limits the daily check to one run a day.
 */
#include "stock/posting/stock_consistency_check.h"

#include <cmath>
#include <memory>

#include "base/files/file_helpers.h"
#include "base/files/program_values.h"
#include "base/files/shared_access.h"
#include "base/files/text_ini.h"
#include "base/messages/message_box.h"
#include "base/messages/status_hints.h"
#include "base/numbers/date_num.h"
#include "base/text/code_page_literal.h"
#include "base/text/text_routines.h"
#include "core/param_files.h"
#include "core/program/month_run_marker.h"
#include "core/program/param_record.h"
#include "core/program/working_period.h"
#include "core/program_ini.h"
#include "platform/file_system.h"
#include "platform/file_variable.h"
#include "stock/documents/document_file.h"
#include "stock/documents/document_registry.h"
#include "stock/documents/exclusive_open.h"
#include "stock/posting/card_line_check.h"
#include "stock/posting/stock_card_file.h"

namespace kavlen {

namespace {

constexpr std::string_view kSection = "MatrSou";

std::string TwoDigits(int n) {
    return IntToStrZero(n, 2);
}

// The test lock: Testuj.Loc held exclusively, waited for while another station has it.
class TestLock {
public:
    TestLock() { OpenExclusiveWaiting(file_, DataDirectory + "\\Testuj.Loc", 128, true); }
    ~TestLock() { CloseIfOpen(file_); }

private:
    FileVar file_;
};

// Measured by the working period, also when the yearly run tests an earlier month.
bool TestDue() {
    // Setting 2 turns the test off, and 0 skips working months that began before the installation
    // date. With installation on 15 March, March is skipped and April is the first month tested;
    // an installation date of 0 skips nothing.
    if (GlobalSettings.integrityTest == 2) return false;
    if (GlobalSettings.integrityTest == 0) {
        const DateNum start = ParamRecord().installationDate;
        const int year2 = WorkingPeriod.Year2;
        // Two-digit years from 80 up belong to the 1900s: 85 becomes 1985 and 26 becomes 2026.
        const int year4 = year2 >= 80 ? 1900 + year2 : 2000 + year2;
        const DateNum first = EncodeDateNum(1, static_cast<std::uint16_t>(WorkingPeriod.Month),
                                            static_cast<std::uint16_t>(year4));
        if (start != 0 && first < start) return false;
    }
    if (!FileOrFolderExists(DayFileName())) DeleteDayFiles();  // a new day began
    return true;
}

// Month 3 of year 26 gives "03.26" with zeros and "3.26" without.
std::string PeriodText(int month, int year2, bool zeros) {
    return zeros ? TwoDigits(month) + "." + TwoDigits(year2)
                 : std::to_string(month) + "." + std::to_string(year2);
}

// The card values of a file: closing balances of the live cards (mode 1) or
// month openings of all cards (mode 0).
double SumCards(TStockCardFile& file, bool closing, const std::string& caption) {
    double total = 0;
    OpenProgressWindow(caption, 0, file.TotalRecords());
    file.CheckOrderAndSum(closing, total);
    CloseProgressWindow();
    return total;
}

std::string TestCaption(std::string_view warehouse, const std::string& period) {
    return "Testování skladu "_kam.str() + std::string(warehouse) + " za období "_kam.str() +
           period;
}

}  // namespace

// On 5 March 2026 the name is 05_03_26.TMS, so a new date leads to a file that does not exist yet,
// which is how TestDue notices a new day.
std::string DayFileName() {
    const TodayDate today = TodayParts();
    return DataDirectory + "\\" + TwoDigits(today.day) + "_" + TwoDigits(today.month) + "_" +
           TwoDigits(today.year % 100) + ".TMS";
}

// For example 01/001-03.26. The period is the working one, whichever month ConsistencyTest was
// asked to test.
std::string DayKey(std::string_view warehouse) {
    return std::string(warehouse) + "-" + WorkingPeriod.MonthText + "." + WorkingPeriod.YearText2;
}

// An empty result does not prove agreement: it also comes back when the test was not due, was
// already done today, or did not compare lines. An opening mismatch is not part of the result
// either.
std::vector<std::string> ConsistencyTest(TStockCardFile* file, std::string_view warehouse,
                                         int month, int year2, bool daily) {
    if (file == nullptr || !file->OK()) return {};
    // Taken before the day file is looked at, so a station that had to wait finds the key written
    // by the one before it and skips the daily test. As a local object it is released on every
    // return below.
    TestLock lock;
    if (!TestDue()) return {};
    const std::string key = DayKey(warehouse);
    std::string value;
    if (daily && ReadIniValue(DayFileName(), kSection, key, 255, value)) return {};
    // Shifted copies, because the tested month itself is needed again further down: January 26
    // looks back to December 25.
    int pm = month, py = year2;
    ShiftPeriod(-1, pm, py);
    // Compared with the month as it stands once a dead station's run is
    // put back, never with one half done.
    RestoreUnfinishedMonthRuns(pm, TwoDigits(py));
    bool previousFound = false;
    double previous = 0;
    if (StockCardFileExists(warehouse, TwoDigits(pm), TwoDigits(py))) {
        TStockCardFile before;
        if (before.Init(warehouse, TwoDigits(pm), TwoDigits(py)) && before.OK() &&
            before.TotalRecords() > 0) {
            previous = SumCards(before, true, TestCaption(warehouse, PeriodText(pm, py, true)));
            previousFound = true;
        }
        before.Done();
    }
    const double opening =
        SumCards(*file, false, TestCaption(warehouse, PeriodText(month, year2, false)));
    // Without cards in the previous month there is nothing to compare with, so the difference
    // becomes 0 and no box appears.
    if (!previousFound) previous = opening;
    // A difference of 0.05 is tolerated and 0.06 is reported. The 1e-9 absorbs binary rounding,
    // since 1.05 - 1.00 in doubles comes out slightly above 0.05.
    if (std::fabs(previous - opening) > 0.05 + 1e-9) {
        std::string text = "Sklad: "_kam.str() + std::string(warehouse);
        if (!daily)
            text += " za měsíc"_kam.str() + MonthYearText(month, static_cast<std::uint16_t>(year2));
        text += "\r";
        text += "Počáteční stav neodpovídá zůstatku z min. měsíce. "_kam.str();
        text += "Proveďte Uzaverka-Oprava dat a Přepočítání."_kam.str();
        ShowErrorBox(text);
    }
    // Cards against the month's lines: asked for from the menu, not on the
    // daily check that opening the documents runs (it reads every line).
    std::vector<std::string> differences;
    // CompareCardsWithLines works on the open document file of the working month, so an earlier
    // month of the yearly run has no lines to compare with.
    if (!daily && month == WorkingPeriod.Month && year2 == WorkingPeriod.Year2)
        differences = CompareCardsWithLines(warehouse);
    // Written after a mismatch as well, so the daily box appears once a day for a warehouse and
    // period until DropDayKey or DeleteDayFiles clears the mark.
    if (daily) WriteIniString(DayFileName(), kSection, key, "");
    return differences;
}

std::vector<std::string> CompareCardsWithLines(std::string_view warehouse) {
    if (!DocumentFile || !DocumentFile->OK() || DocumentFile->Month != WorkingPeriod.MonthText ||
        DocumentFile->Year != WorkingPeriod.YearText2)
        return {};
    // A card file object of its own leaves the program-wide CardFile on whatever warehouse it has
    // open.
    std::unique_ptr<TStockCardFile> cards = NewKeyedCardFileObject(warehouse);
    if (!cards) return {};
    // Under the update lock no posting is half way (and one a dead station
    // left is completed first).
    DocumentFile->BeginUpdate();
    const std::vector<std::string> differences = CardLineDifferences(*cards, *DocumentFile);
    DocumentFile->EndUpdate();
    cards->Done();
    return differences;
}

std::string CardLineDifferencesCaption(std::string_view warehouse) {
    return "70;Sklad "_kam.str() + std::string(warehouse) +
           ": doklady nesouhlasí s kartami, proveďte Přepočítání"_kam.str();
}

// The result tells whether the cards could be opened, not whether they agree: a missing card file
// and a reported mismatch both give true.
bool RunDailyConsistencyTest(std::string_view warehouse) {
    TStockCardFile file;
    if (!StockCardFileExists(warehouse, WorkingPeriod.MonthText, WorkingPeriod.YearText2))
        return true;
    if (!file.Init(warehouse, WorkingPeriod.MonthText, WorkingPeriod.YearText2) || !file.OK())
        return false;
    ConsistencyTest(&file, warehouse, WorkingPeriod.Month, WorkingPeriod.Year2, true);
    file.Done();
    return true;
}

std::vector<std::string> TestWarehouseYear(std::string_view warehouse) {
    const int last = WorkingPeriod.Month;
    int first = 0;
    // Finds the first month that has a card file. With files from March on and working month 5,
    // months 3 to 5 are tested, and March is checked against February only if that file exists.
    for (int m = 1; m <= last && first == 0; ++m)
        if (StockCardFileExists(warehouse, TwoDigits(m), WorkingPeriod.YearText2)) first = m;
    if (first == 0) return {};
    // Only the working month, the last one tested, compares its lines.
    std::vector<std::string> differences;
    for (int m = first; m <= last; ++m) {
        if (!StockCardFileExists(warehouse, TwoDigits(m), WorkingPeriod.YearText2)) continue;
        TStockCardFile file;
        // Each month replaces the previous result. Earlier months return an empty list, so what
        // remains at the end comes from the working month.
        if (file.Init(warehouse, TwoDigits(m), WorkingPeriod.YearText2))
            differences = ConsistencyTest(&file, warehouse, m, WorkingPeriod.Year2, false);
        file.Done();
    }
    return differences;
}

// Makes the next daily check of this warehouse run again on the same day, for the working period
// only.
void DropDayKey(std::string_view warehouse) {
    DeleteIniKey(DayFileName(), kSection, DayKey(warehouse));
}

// Today's file goes too, so the daily check becomes due again for every warehouse.
void DeleteDayFiles() {
    DeleteFilesByMask(DataDirectory + "\\*.TMS");
}

}  // namespace kavlen
