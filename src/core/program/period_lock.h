#pragma once
// The company-wide period lock KVZAM.Dat: one 16-bit day number, the last
// period that may still be unlocked (0 = none). On a satellite, periods
// before its month are old and the agendas refuse changes in them.

#include <functional>
#include <string>

#include "base/numbers/date_num.h"

namespace kavlen {

// The lock read at the first paint; 0 when none.
extern DateNum PeriodLock;
// Extension point: the working-period choice (period_state.cpp) works out the period state anew.
struct PeriodLockCallTable {
    // Run after the lock was read, so that the period state is worked out anew
    // (the working-period choice installs it).
    std::function<void()> periodState;
};
extern PeriodLockCallTable PeriodLockCalls;

// Company data directory + "\KVZAM.Dat".
std::string PeriodLockFileName();
// Reads the lock (a missing or empty file leaves it), then PeriodLockCalls.periodState.
void ReadPeriodLock();
// The confirmed lock of the period-lock dialog: the file written anew with
// the value, then, unless the site is "201", the copy to a diskette.
void StorePeriodLock(DateNum lock);
// Asks for the diskette drive ("Vyber disketu") and copies the lock file to
// the root of drive A or B; another letter is refused.
void CopyPeriodLockToDiskette();
// True when the lock is set and the month lies before the lock's month.
bool PeriodBeforeLock(int month, int year);

}  // namespace kavlen
