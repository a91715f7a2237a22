/*
 * Keeps the period lock in the global PeriodLock and in a two-byte file in the data directory.
 * ReadPeriodLock fills the global from the file and then runs the periodState hook;
 * StorePeriodLock sets the global, replaces the file and may go on to the diskette copy.
 * PeriodBeforeLock looks only at the global, so its answer is as fresh as the last read or store.
 */
#include "core/program/period_lock.h"
#include "core/program/site_rules.h"

#include "base/files/file_helpers.h"
#include "base/files/program_values.h"
#include "base/messages/message_box.h"
#include "base/text/code_page_literal.h"
#include "base/text/text_routines.h"
#include "core/program/working_period.h"
#include "platform/file_system.h"
#include "platform/file_variable.h"
#include "platform/windows_error.h"

namespace kavlen {

DateNum PeriodLock = 0;
PeriodLockCallTable PeriodLockCalls;

std::string PeriodLockFileName() {
    return DataDirectory + "\\KVZAM.Dat";
}

void ReadPeriodLock() {
    FileVar file;
    const std::string name = PeriodLockFileName();
    AssignFile(file, name);
    if (ResetFile(file, 2) == kNoError) {
        std::uint8_t bytes[2] = {};
        std::uint32_t done = 0;
        int result = BlockRead(file, bytes, 1, &done);
        // Anything less than the whole two-byte value leaves PeriodLock as it was.
        if (result == kNoError && done == 1)
            PeriodLock = static_cast<DateNum>(bytes[0] | (bytes[1] << 8));
        int closed = CloseFile(file);
        // The file is closed before an error is reported, and a read error takes precedence over a
        // close error.
        FatalIOError(name, result != kNoError ? result : closed);
    }
    // Runs even when the file could not be opened.
    if (PeriodLockCalls.periodState) PeriodLockCalls.periodState();
}

void StorePeriodLock(DateNum lock) {
    PeriodLock = lock;
    const std::string name = PeriodLockFileName();
    // Low byte first, as ReadPeriodLock joins them: 0x1234 is written as 34 12.
    const char bytes[2] = {static_cast<char>(lock & 0xFF), static_cast<char>(lock >> 8)};
    // Written beside it and renamed over it: a failed write leaves the old
    // lock, never an empty file that every station reads as no lock at all.
    FatalIOError(name, ReplaceFileContents(name, std::string_view(bytes, sizeof bytes)));
    if (PeriodLockCopiedToDiskette()) CopyPeriodLockToDiskette();
}

void CopyPeriodLockToDiskette() {
    std::string drive = "A";
    if (InputTextBox("Vyber disketu"_kam, "Disketa:", drive, 1, 1) != kResultOk) return;
    drive = UpperStr(drive);
    if (drive == "A" || drive == "B") {
        CopyOneFile(PeriodLockFileName(), drive + ":\\KVZAM.Dat");
        return;
    }
    ShowErrorBox(drive + (" není označení diskety"_kam).str());
}

bool PeriodBeforeLock(int month, int year) {
    if (PeriodLock == 0) return false;
    DateParts lock = DecodeDateNum(PeriodLock);
    // The day plays no part: with a lock in May 2004, April 2004 is before it and May 2004 is not.
    return year < lock.year || (year == lock.year && month < lock.month);
}

}  // namespace kavlen
