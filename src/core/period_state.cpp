/*
 * Holds the working period and recomputes what depends on it whenever the month or the year is
 * set. Both setters first store their own part and its texts in WorkingPeriod, then call
 * UpdatePeriodState, which reads those texts, and at the end let the station letter follow the
 * warehouse. The installed hooks bring the configuration loading and the period lock into the same
 * path. The year list is separate and depends on the parameter record alone.
 */
#include "core/period_state.h"

#include <algorithm>

#include "base/text/text_routines.h"
#include "core/param_files.h"
#include "core/program/business_predicates.h"
#include "core/program/data_file_names.h"
#include "core/program/item_keys.h"
#include "core/program/period_lock.h"
#include "core/program/site_rules.h"
#include "core/program/working_period.h"
#include "core/program_ini.h"

namespace kavlen {

bool OldPeriod = false;
std::int32_t WorkingPeriodNumber = 0;
DateNum WorkingPeriodFirstDay = 0;
std::string LoggedCashierName;
bool IntrastatAfter2005 = false;
PeriodStateCallTable PeriodStateCalls;

namespace {

std::vector<std::string> gYearList;

// A main computer with remote transfer works under the station letter of
// the current warehouse.
void FollowWarehouseStation() {
    if (SatelliteMode || !BusinessConfig.remoteTransferOn ||
        PeriodStateCalls.currentWarehouseStationText == nullptr)
        return;
    UserLetter = PeriodStateCalls.currentWarehouseStationText();
}

}  // namespace

void SetWorkingMonth(int month) {
    WorkingPeriod.Month = month;
    WorkingPeriod.MonthText = IntToStrZero(month, 2);
    WorkingPeriod.MonthNameText = month <= 0 ? Spaces(8) : MonthName(month).substr(0, 8);
    UpdatePeriodState();
    WorkingPeriod.ItemKeyType = ItemKeyTypeForPeriod(WorkingPeriod.Year2, month);
    FollowWarehouseStation();
}

void SetWorkingYear(int year2) {
    int year = year2 >= 90 ? 1900 + year2 : 2000 + year2;
    // At such a site year 5 means 2005 and is turned into 1999, so both the full and the two-digit
    // year must be replaced.
    if (WorkingYearCappedAt1999() && year >= 2000) {
        year2 = 99;
        year = 1999;
    }
    WorkingPeriod.Year = year;
    WorkingPeriod.Year2 = year2;
    WorkingPeriod.YearText2 = IntToStrZero(year2, 2);
    WorkingPeriod.YearDataDir = YearDataDir(WorkingPeriod.YearText2);
    WorkingPeriod.YearText4 = IntToStrZero(year, 4);
    WorkingPeriod.ItemKeyType = ItemKeyTypeForPeriod(year, WorkingPeriod.Month);
    UpdatePeriodState();
    FollowWarehouseStation();
    if (year > 2005) IntrastatAfter2005 = true;
}

bool PeriodBeforeDate(DateNum day) {
    // Only year and month are compared: 15 March 2007 does not make March 2007 old.
    DateParts d = DecodeDateNum(day);
    OldPeriod = WorkingPeriod.Year < d.year ||
                (WorkingPeriod.Year == d.year && WorkingPeriod.Month < d.month);
    return OldPeriod;
}

void UpdatePeriodState() {
    OldPeriod = false;
    if (GlobalSettings.lastPeriodOffered != 0) PeriodBeforeDate(GlobalSettings.lastPeriodOffered);
    // Runs second on purpose: PeriodBeforeDate overwrites OldPeriod, so on a satellite with a lock
    // the lock decides.
    if (PeriodLock != 0 && SatelliteMode) PeriodBeforeDate(PeriodLock);
    // March 2007 gives 307. The month leads, so these numbers do not sort by time: 1206 is greater
    // than 107.
    WorkingPeriodNumber = WorkingPeriod.Month * 100 + WorkingPeriod.Year2;
    // Until both texts have two characters no date can be built, and the first day keeps its
    // former value.
    if (WorkingPeriod.MonthText.size() == 2 && WorkingPeriod.YearText2.size() == 2)
        WorkingPeriodFirstDay = DateTextToNum(
            "01." + WorkingPeriod.MonthText + "." + WorkingPeriod.YearText2, kDateShort);
}

void InstallPeriodStateCalls() {
    ParamFileCalls.applyInstallationPeriod = [](int month, int year2) {
        SetWorkingMonth(month);
        SetWorkingYear(year2);
    };
    PeriodLockCalls.periodState = UpdatePeriodState;
}

void CreateYearList() {
    gYearList.clear();
    gYearList.reserve(20);
}

void FreeYearList() {
    gYearList.clear();
    gYearList.shrink_to_fit();
}

void ScanYearDirectories() {
    gYearList.clear();
    int current = ExpandYear(static_cast<std::uint16_t>(ParamRecord().currentYear));
    if (current < 1998) return;
    // For 2026 this is 2026 - 27 + 1 = 2000, which makes 27 entries; for 2007 the limit of 1998
    // wins.
    int oldest = std::max(1998, current - kMaxYearMenuEntries + 1);
    for (int year = oldest; year <= current; ++year) gYearList.push_back(IntToStrZero(year, 4));
}

const std::vector<std::string>& YearList() {
    return gYearList;
}

}  // namespace kavlen
