/*
 * Keeps ranges of document numbers in a file of fixed-size records, finds the last used number of
 * the range that fits a document, and moves it on or back as documents take or give up numbers.
 * Records become items on loading and are written back as a whole. Commit and release lock the
 * parameter file first, load a fresh SeriesList, change it, free it and write the parameter file
 * last; when no series takes the number, the parameter record keeps it instead. A proposal takes
 * no such lock and reserves nothing.
 */
#include "stock/documents/document_series.h"

#include <algorithm>
#include <cstring>

#include "base/files/file_helpers.h"
#include "base/files/file_making.h"
#include "base/files/program_values.h"
#include "base/files/shared_access.h"
#include "base/messages/message_box.h"
#include "base/text/code_page_literal.h"
#include "base/text/text_routines.h"
#include "codelists/own_lists/movement_types.h"
#include "core/param_files.h"
#include "core/program/data_file_names.h"
#include "core/program/working_period.h"
#include "platform/file_system.h"
#include "platform/windows_error.h"
#include "stock/documents/movement_type_link.h"

namespace kavlen {

std::unique_ptr<TCislaDokladu> SeriesList;

namespace {

TDocumentSeriesItem ItemOf(const DocumentSeriesRecord& r) {
    TDocumentSeriesItem item;
    item.type = r.movementType;
    // The desk stays below 100 so that the key type * 100 + desk cannot run into the next type:
    // type 3 with desk 7 is 307, and a desk stored as 107 also becomes 7.
    item.desk = static_cast<std::uint8_t>(r.cashDesk % 100);
    item.first = r.first;
    item.last = r.last;
    item.lastUsed = r.lastUsed;
    return item;
}

DocumentSeriesRecord SeriesItemToRecord(const TDocumentSeriesItem& item) {
    // Zeroes the reserved bytes too. Items do not carry them, so whatever a file held there is
    // gone after a save through the list.
    DocumentSeriesRecord r{};
    r.movementType = item.type;
    r.cashDesk = item.desk;
    r.first = item.first;
    r.last = item.last;
    r.lastUsed = item.lastUsed;
    return r;
}

// Callers have no return of their own after this call and rely on EndProgram to stop the run.
void SeriesFatal(const std::string& name, int result) {
    FatalIOError(name, result);
    EndProgram(1);
}

// Bytes 0..1 of the file keep a reader from a rewrite half done: the lock is
// waited for in the kernel's queue, with the lock-wait hint, while another
// station reads or rewrites the file.
bool LockSeriesFile(FileVar& file) {
    // Set only when the callback runs, so the hint is cleared afterwards only if it was put up,
    // whether or not the lock was obtained.
    bool shown = false;
    const std::string hint = LockWaitHint(file.name, 0);
    const int result = file.handle.LockWaiting(0, 2, LockWaitTickMs(), [&] {
        NotifyLockWait(hint, kLockWaitShow);
        shown = true;
        return true;
    });
    if (shown) NotifyLockWait({}, kLockWaitClear);
    return result == kNoError;
}

// A missing file is fatal here, so callers make sure that it exists first. An empty file is valid
// and gives no records.
std::vector<DocumentSeriesRecord> ReadSeriesFile(const std::string& name) {
    std::vector<DocumentSeriesRecord> records;
    FileVar file;
    AssignFile(file, name);
    int result = ResetFileWaitingShown(file, sizeof(DocumentSeriesRecord), LockWaitHint(name, 0));
    if (result != kNoError) SeriesFatal(name, result);
    const bool locked = LockSeriesFile(file);
    // Counted after the lock is taken, since a rewrite by another station may change the size
    // while this one waits.
    std::int64_t count = 0;
    result = RecordCount(file, &count);
    if (result == kNoError && count > 0) {
        records.resize(static_cast<std::size_t>(count));
        result = SeekFile(file, 0);
        if (result == kNoError)
            result = BlockRead(file, records.data(), static_cast<std::uint32_t>(count));
    }
    // Unlocks and closes before the result is looked at, because SeriesFatal does not come back to
    // do it.
    if (locked) UnlockFileRegion(file, 0, 2);
    CloseFile(file);
    if (result != kNoError) SeriesFatal(name, result);
    return records;
}

// Creates the file when missing and writes it whole with one write.
void WriteSeriesFile(const std::string& name, const std::vector<DocumentSeriesRecord>& records) {
    FileVar file;
    AssignFile(file, name);
    int result = ResetFileWaitingShown(file, sizeof(DocumentSeriesRecord), LockWaitHint(name, 0));
    // Only a missing file is created; any other failure to open is fatal.
    if (result == kErrorFileNotFound) result = MakeFile(file, sizeof(DocumentSeriesRecord));
    if (result != kNoError) SeriesFatal(name, result);
    const bool locked = LockSeriesFile(file);
    result = SeekFile(file, 0);
    if (result == kNoError && !records.empty())
        result = BlockWrite(file, records.data(), static_cast<std::uint32_t>(records.size()));
    // Cuts the file where the write ended. Going from five series to four shortens it from 185 to
    // 148 bytes; without this the old fifth record would be read back. An empty list leaves an
    // empty file.
    if (result == kNoError) result = TruncateFile(file);
    if (locked) UnlockFileRegion(file, 0, 2);
    CloseFile(file);
    if (result != kNoError) SeriesFatal(name, result);
}

}  // namespace

std::string SeriesFileName() {
    return YearDataDir(WorkingPeriod.YearText2) + "KVC05.DAT";
}
std::string OldSeriesFileName() {
    return DataDirectory + "\\KVC05.DAT";
}

// The name is fixed when the list is made, so a later change of the working period does not send a
// save to another year.
TCislaDokladu::TCislaDokladu() : FileName(SeriesFileName()) {}

// Keeps Items in key order whatever the order in the file. An item with a key already present goes
// behind it, and IndexOfKey finds the first.
void TCislaDokladu::Insert(const TDocumentSeriesItem& item) {
    auto it = std::upper_bound(Items.begin(), Items.end(), item.Key(),
                               [](int key, const TDocumentSeriesItem& i) { return key < i.Key(); });
    Items.insert(it, item);
}

void TCislaDokladu::Load() {
    Items.clear();
    for (const DocumentSeriesRecord& r : ReadSeriesFile(FileName)) Insert(ItemOf(r));
}

void TCislaDokladu::WriteAll(bool restartComplete) {
    std::vector<DocumentSeriesRecord> records;
    records.reserve(Items.size());
    for (const TDocumentSeriesItem& item : Items) {
        DocumentSeriesRecord r = SeriesItemToRecord(item);
        // A used-up series is written as starting again while the item in memory keeps its value:
        // for 100 to 199 with 199 used, the file gets 99, so 100 comes next after a reload. This
        // applies to every series in the list, not just the one committed.
        if (restartComplete && item.lastUsed == item.last) r.lastUsed = item.first - 1;
        records.push_back(r);
    }
    WriteSeriesFile(FileName, records);
}

void TCislaDokladu::Save() {
    WriteAll(false);
}

int TCislaDokladu::IndexOfKey(int key) const {
    for (std::size_t i = 0; i < Items.size(); ++i)
        if (Items[i].Key() == key) return static_cast<int>(i);
    return -1;
}

DocumentSeriesRecord TCislaDokladu::SetNew() {
    return DocumentSeriesRecord{};
}

DocumentSeriesRecord TCislaDokladu::TakeOut() const {
    // Current can point past the end, for example after the last series was deleted; an empty
    // record is given then.
    if (Current < 0 || Current >= static_cast<int>(Items.size())) return SetNew();
    return SeriesItemToRecord(Items[Current]);
}

// Compares with series of all types and desks, so no two may share a number. Both ends belong to a
// range: 200 to 299 fits beside 100 to 199, but 199 to 250 does not. An `except` of -1 leaves none
// out.
bool TCislaDokladu::RangeIsFree(const TDocumentSeriesItem& item, int except) const {
    for (std::size_t i = 0; i < Items.size(); ++i) {
        if (static_cast<int>(i) == except) continue;
        if (item.first <= Items[i].last && item.last >= Items[i].first) return false;
    }
    return true;
}

// Both checks come before any change, so a refusal leaves the list and Current as they were.
bool TCislaDokladu::TakeIn(const DocumentSeriesRecord& record, bool isNew) {
    const TDocumentSeriesItem item = ItemOf(record);
    if (isNew && IndexOfKey(item.Key()) >= 0) {
        ShowErrorBox("Číselná řada již existuje"_kam);
        return false;
    }
    const int edited = isNew ? -1 : Current;
    if (!RangeIsFree(item, edited)) {
        ShowErrorBox("Překrývá již existující interval"_kam);
        return false;
    }
    // The old entry goes first, while its index still holds; the insertion may shift the places.
    if (edited >= 0 && edited < static_cast<int>(Items.size())) Items.erase(Items.begin() + edited);
    Insert(item);
    // An edited type or desk can sort elsewhere, so Current is looked up again to stay on the same
    // series.
    Current = IndexOfKey(item.Key());
    if (SaveAtOnce) Save();
    return true;
}

// Saves at once, whatever SaveAtOnce says. Current is not moved and then points at the following
// series or past the end.
void TCislaDokladu::ConfirmDelete() {
    if (Current < 0 || Current >= static_cast<int>(Items.size())) return;
    Items.erase(Items.begin() + Current);
    Save();
}

std::string TCislaDokladu::GetText(int i) const {
    const TDocumentSeriesItem& item = Items[i];
    std::string text = IntToStrWidth(item.type, 2);
    // Types without a desk get two blanks in place of the slash and digit, which keeps the number
    // columns in line.
    text += MovementCharacteristic(item.type) == 5 ? "/" + IntToStrWidth(item.desk, 1) : "  ";
    text += IntToStrWidth(item.first, 10) + IntToStrWidth(item.last, 10) +
            IntToStrWidth(item.lastUsed, 10);
    return text;
}

void TCislaDokladu::ResetAll() {
    // A series with either bound at zero or below is left alone. For one starting at 500 the last
    // used becomes 499, so 500 is next.
    for (TDocumentSeriesItem& item : Items)
        if (item.first > 0 && item.last > 0) item.lastUsed = item.first - 1;
    Save();
}

// Looks from the wider series to the narrower, the later find replacing the earlier: for type 12
// of characteristic 5 and desk 3, key 1200 and then 1203. The general series counts only when
// neither exists. With no series at all `out` keeps the caller's value.
bool TCislaDokladu::FindSeriesLast(int type, int desk, std::int32_t& out) const {
    int key = type * 100;
    bool found = false;
    if (MovementCharacteristic(type) == 5) {
        const int i = IndexOfKey(key);
        if (i >= 0) {
            out = Items[i].lastUsed;
            found = true;
        }
        key += desk % 100;
    }
    const int i = IndexOfKey(key);
    if (i >= 0) {
        out = Items[i].lastUsed;
        found = true;
    }
    if (!found) {
        const int general = IndexOfKey(0);
        if (general >= 0) {
            out = Items[general].lastUsed;
            found = true;
        }
    }
    return found;
}

// Works on the exact key only; falling back to wider series is up to the caller. With 150 last
// used, 151 or 160 moves the series on, while 150 or 140 is refused and nothing is written.
bool TCislaDokladu::CommitSeriesNumber(int type, int desk, std::int32_t number) {
    const int i = IndexOfKey(type * 100 + desk);
    if (i < 0 || Items[i].lastUsed >= number) return false;
    if (number <= Items[i].last) Items[i].lastUsed = number;
    WriteAll(true);
    return true;
}

// Only the number used last can be taken back: with 150 last used, releasing 150 gives 149, while
// releasing 148 changes nothing and leaves a gap.
bool TCislaDokladu::RollbackSeriesNumber(int type, int desk, std::int32_t number) {
    const int i = IndexOfKey(type * 100 + desk);
    if (i < 0 || Items[i].lastUsed != number) return false;
    Items[i].lastUsed = number - 1;
    WriteAll(false);
    return true;
}

bool OpenSeriesList() {
    const std::string name = SeriesFileName();
    // The file has to exist before Load, which ends the program when it cannot open it.
    if (!FileFound(name)) {
        const std::string old = OldSeriesFileName();
        if (FileFound(old)) {
            // The first station to take it over wins; the others use its copy.
            const int copied = CopyFile(old, name, true);
            if ((copied != kNoError && copied != kErrorFileExists) || !FileFound(name)) {
                ShowErrorBox("Číselné řady dokladů nelze převzít ze souboru "_kam.str() + old +
                             "\rdo souboru " + name + ".");
                return false;
            }
        } else {
            CreateEmptyFile(name);
        }
    }
    SeriesList = std::make_unique<TCislaDokladu>();
    SeriesList->Load();
    return true;
}

void FreeSeriesList() {
    SeriesList.reset();
}

bool SeriesApply() {
    const TParamRecord& p = ParamRecord();
    // The month is compared as two-digit text, 3 as "03", and the year is not looked at. Only a
    // switch value of 1 limits the series to that month.
    return WorkingPeriod.MonthText == IntToStrZero(p.currentMonth, 2) ||
           p.documentNumberingSwitch != 1;
}

int DocumentDesk(const DocumentRecord& header) {
    const bool carriesDesk =
        SeznamDP != nullptr && SeznamDP->HasHeaderField(header.movementType, kHeaderCashDesk);
    // The desk shares the field of the invoice number, so it is read only for types whose header
    // has a desk; 203 there means desk 3. Without the list of types the answer is 0.
    return carriesDesk ? header.invoiceNumber % 100 : 0;
}

void ProposeSeriesNumber(const DocumentRecord& header, std::int32_t& out) {
    // On every early return `out` stays as the caller set it, so the caller presets the value that
    // means no series.
    if (header.movementType == 0 || !SeriesApply()) return;
    if (!OpenSeriesList()) return;
    SeriesList->FindSeriesLast(header.movementType, DocumentDesk(header), out);
    FreeSeriesList();
}

namespace {

// Unlike SeriesApply this compares the year too, by its last two digits: 2026 as 26.
bool InInstallationPeriod() {
    const TParamRecord& p = ParamRecord();
    return WorkingPeriod.Month == p.currentMonth && WorkingPeriod.Year2 == p.currentYear % 100;
}

// The parameter file locked and the series open; false, holding nothing,
// when the series cannot be opened.
bool OpenSeriesUnderParamLock() {
    if (!LockParamFile()) return false;
    if (OpenSeriesList()) return true;
    ReleaseParamFile();
    return false;
}

}  // namespace

void CommitDocumentNumber(const DocumentRecord& header) {
    if (!OpenSeriesUnderParamLock()) return;
    const int type = header.movementType;
    const int desk = DocumentDesk(header);
    const std::int32_t number = header.number;
    bool taken = false;
    // Tries the desk's series, then the type's, then the general one, and stops at the first that
    // accepts the number, so one document moves one series at most.
    if (SeriesApply())
        taken = SeriesList->CommitSeriesNumber(type, desk, number) ||
                SeriesList->CommitSeriesNumber(type, 0, number) ||
                SeriesList->CommitSeriesNumber(0, 0, number);
    if (!taken) {
        TParamRecord& p = ParamRecord();
        p.lastDocumentNumber = number;
        // The highest number only rises, and only for documents of the installation's current
        // period; work in another month changes just the last number.
        if (InInstallationPeriod() && number > p.highestDocumentNumber)
            p.highestDocumentNumber = number;
    }
    FreeSeriesList();
    // Reached on every path that got the lock, even when only a series moved.
    WriteParamFile();
}

void ReleaseDocumentNumber(const DocumentRecord& header) {
    if (!OpenSeriesUnderParamLock()) return;
    const int type = header.movementType;
    const int desk = DocumentDesk(header);
    const std::int32_t number = header.number;
    // Stays -1 when no series is found.
    std::int32_t out = -1;
    SeriesList->FindSeriesLast(type, desk, out);
    TParamRecord& p = ParamRecord();
    bool rolled = false;
    // Nothing is rolled back unless the number was the last one given, by the series found or by
    // the parameter record. The order from narrow to wide matches the commit.
    if (number == out || number == p.lastDocumentNumber)
        rolled = SeriesList->RollbackSeriesNumber(type, desk, number) ||
                 SeriesList->RollbackSeriesNumber(type, 0, number) ||
                 SeriesList->RollbackSeriesNumber(0, 0, number);
    // The parameter record steps back only when no series did, mirroring the commit, so one
    // release undoes one step.
    if (!rolled && p.lastDocumentNumber == number) {
        p.lastDocumentNumber = number - 1;
        if (InInstallationPeriod()) p.highestDocumentNumber = number - 1;
    }
    FreeSeriesList();
    WriteParamFile();
}

void CopySeriesFromYear(const std::string& year2) {
    const std::string from = YearDataDir(year2) + "KVC05.DAT";
    if (!FileFound(from)) return;
    std::vector<DocumentSeriesRecord> records = ReadSeriesFile(from);
    // The ranges are kept but their use is not: a series from 100 to 199 starts with 99 as last
    // used, whatever the other year reached.
    for (DocumentSeriesRecord& r : records) r.lastUsed = r.first - 1;
    const std::string to = SeriesFileName();
    CreateEmptyFile(to);
    // The records go over as read, without passing through the list, so their order and reserved
    // bytes are kept. Series the working year already had are replaced.
    WriteSeriesFile(to, records);
}

}  // namespace kavlen
