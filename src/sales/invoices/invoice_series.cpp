/*
 * Keeps the invoice number series of the working year, one for each movement type, as fixed-size
 * records in the year's KVC07.DAT. A load reads the whole file into a list sorted by type, and
 * either closes the file or keeps it open and locked for a change. Every change reloads under that
 * lock, alters the list and rewrites the file through SaveAll, which unlocks and closes it.
 * Looking up the next number reserves nothing: the series moves only when RaiseInvoiceNumber is
 * called. A new year takes over the series with their counters set back.
 */
#include "sales/invoices/invoice_series.h"

#include <algorithm>
#include <chrono>
#include <thread>

#include "base/files/file_helpers.h"
#include "base/files/file_making.h"
#include "base/files/program_values.h"
#include "base/files/shared_access.h"
#include "base/messages/message_box.h"
#include "base/text/code_page_literal.h"
#include "core/program/data_file_names.h"
#include "core/program/working_period.h"
#include "platform/file_system.h"
#include "platform/windows_error.h"

namespace kavlen {

namespace {

std::string SeriesFileOfYear(std::string_view year) {
    return YearDataDir(year) + "KVC07.DAT";
}

InvoiceSeries FromRecord(const InvoiceSeriesRecord& r) {
    InvoiceSeries s;
    s.name = std::string(r.name.View().substr(0, 20));
    s.movementType = r.movementType;
    s.account = r.account;
    s.first = r.first;
    s.last = r.last;
    s.lastGiven = r.lastGiven;
    return s;
}

}  // namespace

// Starts from a zeroed record, so whatever is not set here reaches the file as zeros.
InvoiceSeriesRecord ToRecord(const InvoiceSeries& s) {
    InvoiceSeriesRecord r{};
    r.name.Assign(s.name.substr(0, 20), true);
    r.movementType = s.movementType;
    r.account = s.account;
    r.first = s.first;
    r.last = s.last;
    r.lastGiven = s.lastGiven;
    return r;
}

namespace {

// The highest last number whose successor still fits: with six digits 999998 + 1 = 999999, and by
// default 2147483646 + 1 is the largest 32-bit value.
std::int32_t WidthLimit() {
    switch (InvoiceNumberLength()) {
        case 6:
            return 999998;
        case 8:
            return 99999998;
        default:
            return 2147483646;
    }
}

}  // namespace

// A year without its own file starts from the shared one in the data directory, or from an empty
// file when that is missing too. The load does not keep the lock, so an object held for a long
// time does not block other stations.
TCislaFaktur::TCislaFaktur() : FileName(SeriesFileOfYear(WorkingPeriod.YearText2)) {
    if (!FileOrFolderExists(FileName)) {
        const std::string shared = DataDirectory + "\\KVC07.DAT";
        if (FileOrFolderExists(shared)) CopyFile(shared, FileName, true);
        if (!FileOrFolderExists(FileName)) CreateEmptyFile(FileName);
    }
    Load();
}

TCislaFaktur::~TCislaFaktur() {
    Unlock();
    CloseIfOpen(file_);
}

// Retries without a time limit and gives false only when the file is not open. The pause is at
// least 1 ms, so a retry delay of 0 does not become a busy loop.
bool TCislaFaktur::LockWaiting() {
    while (!LockFileRegion(file_, 0, 2)) {
        if (!file_.IsOpen()) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(std::max(LockRetryDelay, 1)));
    }
    locked_ = true;
    return true;
}

void TCislaFaktur::Unlock() {
    if (locked_ && file_.IsOpen()) UnlockFileRegion(file_, 0, 2);
    locked_ = false;
}

TCislaFaktur::LoadResult TCislaFaktur::Load(bool keep) {
    Items.clear();
    AssignFile(file_, FileName);
    // The code is kept because LoadForChange must tell a missing file from one that could not be
    // opened.
    OpenError = ResetFile(file_, sizeof(InvoiceSeriesRecord));
    Loaded = OpenError != 0 ? LoadResult::kOpenFailed : ReadAll(keep);
    return Loaded;
}

TCislaFaktur::LoadResult TCislaFaktur::ReadAll(bool keep) {
    LockWaiting();
    // All of the file or nothing: a part of the list written back would cut
    // off the series behind a read error. A record cut short is one too.
    InvoiceSeriesRecord r{};
    int result = 0;
    for (;;) {
        std::uint32_t done = 0;
        result = BlockRead(file_, &r, 1, &done);
        if (result != 0 || done != 1) break;
        InvoiceSeries s = FromRecord(r);
        // The insert position keeps the list sorted by type. When the file holds a type twice, the
        // first record wins, and the later one disappears with the next save.
        auto it =
            std::lower_bound(Items.begin(), Items.end(), s.movementType,
                             [](const InvoiceSeries& a, int t) { return a.movementType < t; });
        if (it == Items.end() || it->movementType != s.movementType) Items.insert(it, s);
    }
    // The last read got part of a record.
    if (result == 0 && file_.position % static_cast<std::int64_t>(sizeof r) != 0)
        result = kErrorDiskRead;
    // The lock is released before the message is shown, so other stations do not wait until
    // someone closes the box.
    if (result != 0) {
        Items.clear();
        Release();
        ShowIOError(FileName, result);
        return LoadResult::kReadFailed;
    }
    if (!keep) Release();
    return LoadResult::kRead;
}

bool TCislaFaktur::SaveAll() {
    if (!file_.IsOpen()) {
        AssignFile(file_, FileName);
        int result = ResetFile(file_, sizeof(InvoiceSeriesRecord));
        // Made without emptying one another station made meanwhile: the
        // series are written under the lock, never before it.
        if (result == 2) result = MakeFile(file_, sizeof(InvoiceSeriesRecord));
        if (result != 0) {
            ShowIOError(FileName, result);
            return false;
        }
        LockWaiting();
    }
    std::vector<InvoiceSeriesRecord> records;
    for (const InvoiceSeries& s : Items) records.push_back(ToRecord(s));
    // A load leaves the position at the end of the file, so without this the list would be
    // appended to the old records.
    int result = SeekFile(file_, 0);
    if (result == 0 && !records.empty())
        result = BlockWrite(file_, records.data(), static_cast<std::uint32_t>(records.size()));
    // Cuts off what is left of a longer old list: with five series on disk and four written, the
    // fifth would otherwise come back at the next load. An empty list empties the file.
    if (result == 0) result = TruncateFile(file_);
    Unlock();
    // The close can fail too, but its error counts only when nothing failed earlier, so the first
    // cause is the one shown.
    const int closed = CloseFile(file_);
    if (result == 0) result = closed;
    if (result != 0) ShowIOError(FileName, result);
    return result == 0;
}

int TCislaFaktur::IndexOfType(int movementType) const {
    for (std::size_t i = 0; i < Items.size(); ++i)
        if (Items[i].movementType == movementType) return static_cast<int>(i);
    return -1;
}

// Checks a new or edited series against the others, then puts it in and saves; editedIndex is -1
// for a new one. A refused record changes neither the list nor the file.
bool TCislaFaktur::TakeIn(const InvoiceSeriesRecord& record, int editedIndex) {
    const InvoiceSeries s = FromRecord(record);
    const int existing = IndexOfType(s.movementType);
    if (existing >= 0 && existing != editedIndex) {
        ShowErrorBox("Číselná řada již existuje"_kam);
        return false;
    }
    for (std::size_t i = 0; i < Items.size(); ++i) {
        if (static_cast<int>(i) == editedIndex) continue;
        const InvoiceSeries& o = Items[i];
        // Both ends belong to the interval: 100..199 collides with 199..300, because 199 <= 199,
        // but not with 200..300.
        if (s.first <= o.last && o.first <= s.last) {
            ShowErrorBox("Překrývá již existující interval"_kam);
            return false;
        }
    }
    // The old entry goes first and the place is searched again, since the edit may have changed
    // the movement type and with it the sort position.
    if (editedIndex >= 0 && editedIndex < static_cast<int>(Items.size()))
        Items.erase(Items.begin() + editedIndex);
    auto it = std::lower_bound(Items.begin(), Items.end(), s.movementType,
                               [](const InvoiceSeries& a, int t) { return a.movementType < t; });
    Items.insert(it, s);
    return SaveAll();
}

bool TCislaFaktur::Delete(int index) {
    if (index < 0 || index >= static_cast<int>(Items.size())) return false;
    Items.erase(Items.begin() + index);
    return SaveAll();
}

// Reads the file again with the lock kept, so a change builds on what other stations have saved
// meanwhile. On true the caller must end with SaveAll or Release. A missing file also gives true,
// with an empty list that SaveAll then writes to a new file.
bool TCislaFaktur::LoadForChange() {
    const LoadResult loaded = Load(true);
    if (loaded == LoadResult::kRead) return true;
    // An empty list saved would leave only the edited series: only a file
    // that is not there may be made anew.
    if (loaded == LoadResult::kOpenFailed && OpenError != kErrorFileNotFound) {
        ShowIOError(FileName, OpenError);
        return false;
    }
    return loaded == LoadResult::kOpenFailed;
}

// The edited series is named by its type, not its index, because the reload may have moved it. If
// another station has deleted it, the index is -1 and the record is added as new.
bool TCislaFaktur::EditorTakeIn(const InvoiceSeriesRecord& record, int editedType) {
    if (!LoadForChange()) return false;
    const bool stored = TakeIn(record, editedType > 0 ? IndexOfType(editedType) : -1);
    if (!stored) Release();
    return stored;
}

bool TCislaFaktur::EditorDelete(int movementType) {
    if (!LoadForChange()) return false;
    const int i = IndexOfType(movementType);
    if (i >= 0) return Delete(i);
    // Needed only on this path, as Delete ends in SaveAll, which already unlocks and closes.
    Release();
    return false;
}

void TCislaFaktur::Release() {
    Unlock();
    CloseIfOpen(file_);
}

// Type and last number are right-aligned to 2 and 10 places: type 5 with last number 1234 gives "
// 5" and then six spaces before 1234.
std::string TCislaFaktur::GetText(int index) const {
    const InvoiceSeries& s = Items.at(static_cast<std::size_t>(index));
    std::string type = std::to_string(s.movementType), last = std::to_string(s.lastGiven);
    return s.name + "  " + std::string(type.size() < 2 ? 2 - type.size() : 0, ' ') + type +
           std::string(last.size() < 10 ? 10 - last.size() : 0, ' ') + last;
}

// Only proposes: the lock is already gone on return, so two stations can get the same number. Both
// outputs keep their values for type 0 or a type without a series.
void NextInvoiceNumberOf(int movementType, std::int32_t& number, std::int32_t& account) {
    if (movementType == 0) return;
    TCislaFaktur series;
    const int i = series.IndexOfType(movementType);
    if (i < 0) return;
    number = series.Items[static_cast<std::size_t>(i)].lastGiven + 1;
    account = series.Items[static_cast<std::size_t>(i)].account;
}

namespace {

// Loads under the lock, changes, writes; the lock is held from the load to
// the write.
template <class Change>
bool ChangeSeries(int movementType, Change change) {
    const std::string name = SeriesFileOfYear(WorkingPeriod.YearText2);
    // Asked before the object is made, because its constructor would create the file. No file
    // means no series to move, which counts as success.
    if (!FileOrFolderExists(name)) return true;
    TCislaFaktur series;
    // A read error (shown once) stops the change: nothing is written.
    if (series.Loaded == TCislaFaktur::LoadResult::kReadFailed ||
        series.Load(true) == TCislaFaktur::LoadResult::kReadFailed)
        return false;
    const int i = series.IndexOfType(movementType);
    // A change that returns false has nothing to write; the lock is dropped and the call still
    // succeeds.
    if (i < 0 || !change(series.Items[static_cast<std::size_t>(i)])) {
        series.Release();
        return true;
    }
    return series.SaveAll();
}

}  // namespace

bool RaiseInvoiceNumber(int movementType, std::int32_t number) {
    return ChangeSeries(movementType, [number](InvoiceSeries& s) {
        // The counter never goes back for a lower number stored late.
        if (s.lastGiven >= number) return false;
        s.lastGiven = number;
        // A used-up interval starts over: for 100..199, storing 199 sets the counter to 99, so 100
        // is proposed next.
        if (s.HasInterval() && s.lastGiven >= s.last) s.lastGiven = s.first - 1;
        if (s.lastGiven > WidthLimit()) s.lastGiven = 0;
        return true;
    });
}

bool GiveBackInvoiceNumber(int movementType, std::int32_t number) {
    return ChangeSeries(movementType, [number](InvoiceSeries& s) {
        // Only the number given last can be taken back: with the counter at 1042, returning 1042
        // makes it 1041, while returning 1040 changes nothing and leaves a gap.
        if (s.lastGiven != number) return false;
        --s.lastGiven;
        return true;
    });
}

// The argument is the year to copy from; the target is the working year, which must already be
// switched to the new one.
void CarrySeriesToYear(std::string_view year) {
    const std::string source = SeriesFileOfYear(year);
    if (!FileOrFolderExists(source)) return;
    FileVar in;
    AssignFile(in, source);
    if (ResetFile(in, sizeof(InvoiceSeriesRecord)) != 0) return;
    std::vector<InvoiceSeriesRecord> records;
    InvoiceSeriesRecord r{};
    std::uint32_t done = 0;
    while (BlockRead(in, &r, 1, &done) == 0 && done == 1) {
        // Sets each series back to its start: with first 1000 the counter becomes 999, and the new
        // year's first proposal is 1000.
        r.lastGiven = r.first - 1;
        records.push_back(r);
    }
    CloseIfOpen(in);
    // Written beside the year's file and renamed over it: a failed write
    // leaves the file as it was, never series cut short.
    const std::string target = SeriesFileOfYear(WorkingPeriod.YearText2);
    const int result =
        ReplaceFileContents(target, std::string_view(reinterpret_cast<const char*>(records.data()),
                                                     records.size() * sizeof(InvoiceSeriesRecord)));
    if (result != 0) ShowIOError(target, result);
}

}  // namespace kavlen
