#pragma once
// The working period's derived state: setting the working month and year,
// the old-period flag of the agendas, the period number and first day, the
// logged-in cashier's name, and the list of years the main menu offers.
//
// Every change of the working period goes through SetWorkingMonth and
// SetWorkingYear, which keep the values of WorkingPeriod (working_period.h)
// and the values below consistent.

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "base/numbers/date_num.h"

namespace kavlen {

// The working period lies before the month of the last open period: the
// document, invoice and stock-card agendas then refuse changes.
extern bool OldPeriod;
// Month × 100 + two-digit year of the working period.
extern std::int32_t WorkingPeriodNumber;
// Day 1 of the working period.
extern DateNum WorkingPeriodFirstDay;
// The logged-in cashier (file code page, at most 30 characters); empty when
// nobody logged in.
extern std::string LoggedCashierName;
// Switched on once a working year after 2005 is set; never off again.
extern bool IntrastatAfter2005;

// Extension point: the warehouse list (codelists/, above core/) gives the station character.
struct PeriodStateCallTable {
    // The station character of the current warehouse, for the user letter of a
    // main computer with remote transfer. The warehouse list installs it when it
    // is created; unset, the user letter stays.
    std::function<std::string()> currentWarehouseStationText;
};
extern PeriodStateCallTable PeriodStateCalls;

void SetWorkingMonth(int month);
// A two-digit year, 0..99 (90..99 are 1990..1999, the rest 2000..2089).
void SetWorkingYear(int year2);
// True when the working period lies before the month of the day; the answer
// is also stored in OldPeriod.
bool PeriodBeforeDate(DateNum day);
// OldPeriod from [Global] POSLEDNIOBDOBI and, on a satellite, the period
// lock; then the period number and the first day.
void UpdatePeriodState();

// Installs SetWorkingMonth/SetWorkingYear as the installation-period step of
// the configuration loading and UpdatePeriodState as the period-lock reader's
// follow-up. Start-up runs it before LoadConfiguration.
void InstallPeriodStateCalls();

// --- the years of the main menu's year sub-menu
// The year menu's commands have room for this many years; older ones are
// left out of the list.
inline constexpr int kMaxYearMenuEntries = 27;
void CreateYearList();
void FreeYearList();
// Fills the list with the installation's current year and every year before
// it down to 1998 (at most kMaxYearMenuEntries, the most recent), as
// four-digit texts in ascending order. A current year before 1998 leaves it
// empty.
void ScanYearDirectories();
// The list as filled last; empty before CreateYearList or after FreeYearList.
const std::vector<std::string>& YearList();

}  // namespace kavlen
