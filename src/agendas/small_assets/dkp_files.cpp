/*
 * Names and opens the files of the small assets: a keyed state file per month, and movement files
 * that are entered, taken over or gathered for sorting. The Init methods choose the name and the
 * way of opening; apart from InitNew, which starts a state afresh, they let a missing file come
 * into being empty. An error in either kind closes the file and ends in FatalError with the
 * message.
 */
#include "agendas/small_assets/dkp_files.h"

#include <cctype>
#include <cstring>

#include "base/files/file_helpers.h"
#include "base/files/path_parts.h"
#include "base/files/work_folder.h"
#include "base/messages/message_box.h"
#include "core/program/data_file_names.h"
#include "core/program/working_period.h"
#include "platform/file_system.h"

namespace kavlen {

std::string DkpEnteredFileName(std::string_view month) {
    return WorkingPeriod.YearDataDir + "DKPD01.M" + std::string(month);
}

std::string DkpTakenOverFileName(std::string_view month) {
    return WorkingPeriod.YearDataDir + "DKPD02.M" + std::string(month);
}

std::string DkpWorkFileName() {
    return AddBackslash(WorkFolder) + "DKPD01.$$$";
}

// --- state file

void TDKPStateFile::Init(std::string_view month, std::string_view year) {
    Shared = true;
    InitOrCreate(DkpMonthFileName(month, year), sizeof(DkpStateRecord), kDkpStateBlockFactor,
                 Header);
}

void TDKPStateFile::InitRead(std::string_view month, std::string_view year) {
    Shared = true;
    const std::string name = DkpMonthFileName(month, year);
    if (!FileOrFolderExists(name)) {
        // Made as every table found missing is: one another station makes
        // at the same moment is neither refused nor emptied.
        InitOrCreate(name, sizeof(DkpStateRecord), kDkpStateBlockFactor, Header);
        if (!OK()) return;
        CloseIS();
    }
    ResetSE(name, Header);
}

void TDKPStateFile::InitNew(std::string_view month, std::string_view year) {
    RewriteSE(DkpMonthFileName(month, year), sizeof(DkpStateRecord), kDkpStateBlockFactor, Header);
}

// An empty state starts at the high sentinel, so a merge sees it as already used up; otherwise the
// low one stands until ReadNext brings the first item.
void TDKPStateFile::InitMerge(std::string_view month, std::string_view year) {
    InitRead(month, year);
    if (!OK()) return;
    Record = DkpStateRecord{};
    Record.key = Eof() ? DkpHighSentinel() : DkpLowSentinel();
}

void TDKPStateFile::ReadNext() {
    ReadSE(&Record);
    // The key is rebuilt from the record's own fields after each good read.
    if (OK()) Record.key = DkpKeyOf(Record);
}

bool TDKPStateFile::Find(const DkpItemKey& key) {
    // The search takes its key from the record, so it is set first. On a miss the record is zeroed
    // and the key put back, leaving a blank item under the wanted key.
    Record.key = key;
    bool found = false;
    ReadIS(&Record, found);
    if (!found || !OK()) {
        std::memset(static_cast<void*>(&Record), 0, sizeof Record);
        Record.key = key;
        return false;
    }
    return true;
}

void TDKPStateFile::ErrorNotify(std::int32_t /*code*/) {
    // Copied before closing, so that the close cannot change the text to be shown.
    const std::string message = ErrorMessage;
    CloseNoUpdate();
    FatalError(message);
}

// --- movement files

void TDKPMovementFile::InitEntered(std::string_view month) {
    Init(DkpEnteredFileName(month.empty() ? std::string_view(WorkingPeriod.MonthText) : month),
         &Record, sizeof Record);
}

void TDKPMovementFile::InitTakenOver(std::string_view month, char mode) {
    const std::string name = DkpTakenOverFileName(month);
    // Only 'O', in either case, discards earlier taken-over movements; any other mode keeps them.
    if (std::toupper(static_cast<unsigned char>(mode)) == 'O' && FileOrFolderExists(name))
        DeleteFile(name);
    Init(name, &Record, sizeof Record);
}

void TDKPMovementFile::InitWork() {
    if (!FolderExists(WorkFolder)) CreateFolder(WorkFolder);  // a failure shows at the open
    Init(DkpWorkFileName(), &Record, sizeof Record);
}

void TDKPMovementFile::Open() {
    Status = 0;
    // A missing movement file counts as a month without movements: its folder and an empty file
    // are made first, so Reset has something to open.
    if (!FileOrFolderExists(FileName())) {
        ForceFileDir(FileName());     // a month of a year no agenda has touched yet
        CreateEmptyFile(FileName());  // a failure shows at the open
    }
    Reset();
}

void TDKPMovementFile::Error(const std::string& message) {
    CloseSilently();
    FatalError(FileName() + ":\r" + message);
}

bool DkpItemInUse(int plant, int centre, std::int32_t place, std::int32_t inventory) {
    const auto key = MakeDkpKey(plant, centre, place, inventory);
    // Numbers that cannot form a key belong to no item, so the answer is false without opening the
    // state.
    if (!key) return false;
    TDKPStateFile state;
    state.Init(WorkingPeriod.MonthText, WorkingPeriod.YearText2);
    const bool found = state.Find(*key);
    state.CloseIS();
    return found;
}

}  // namespace kavlen
