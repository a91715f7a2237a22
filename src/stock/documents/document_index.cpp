/*
 * Keeps the document numbers of one index file in memory, sorted, and carries changes to the file,
 * which several stations share. The constructor reads the whole file and closes it; later
 * operations open it exclusively for a short time, reread the entry concerned and write it back.
 * RecordsRead marks how far the file has been read, so RefreshTail has to take in only what was
 * appended since. In PositionMode 0 an item holds the number of its index record, in mode 1 the
 * document's header record. Buffer holds the entry handled last, and the changing methods rely on
 * Find having filled it.
 */
#include "stock/documents/document_index.h"

#include <algorithm>
#include <filesystem>
#include <utility>

#include "base/files/lock_pause.h"
#include "base/files/network_presence.h"
#include "base/files/shared_access.h"
#include "base/messages/message_box.h"
#include "base/messages/status_hints.h"
#include "base/text/code_page_literal.h"
#include "base/text/text_routines.h"
#include "core/program_ini.h"
#include "platform/host_path.h"
#include "platform/windows_error.h"
#include "stock/documents/exclusive_open.h"
#include "ui/text_list_window.h"

namespace kavlen {

namespace {

// The hold is stored inside the warehouse number: warehouse 1001 is held when the field contains
// 1001 + kHeldMark.
bool IsHeld(const DocumentIndexRecord& e) {
    return e.warehouse / kHeldMark == 1;
}

void SetHeldMark(DocumentIndexRecord& e, bool held) {
    // The remainder removes an existing mark first, so holding an entry twice does not add the
    // mark twice.
    e.warehouse = e.warehouse % kHeldMark + (held ? kHeldMark : 0);
}

}  // namespace

bool RegistryLoadProgress = true;

std::string DocumentSideFileName(const std::string& documentFileName, std::string_view letter) {
    std::string name = documentFileName;
    // The letter goes before the last ".M": "D5.M03" with "I" becomes "D5I.M03". A name without
    // ".M" gets the letter at its end.
    const std::size_t dot = name.rfind(".M");
    if (dot == std::string::npos) return name + std::string(letter);
    return name.insert(dot, letter);
}

std::string DocumentIndexFileName(const std::string& documentFileName) {
    return DocumentSideFileName(documentFileName, "I");
}

TSeznamDokladu::TSeznamDokladu(std::string indexName, int positionMode, bool keepHolds)
    : PositionMode(positionMode),
      KeepHolds(keepHolds),
      name_(std::move(indexName)),
      hostName_(HostPath(name_)) {
    AssignFile(file_, name_);
    // The exclusive open tells whether the file is there.
    const int result = OpenExclusiveWaiting(file_, name_, 16, false, hostName_);
    // A missing file is no error here: the list stays empty and Status is 1. Other failures go to
    // CheckIO, which does not return.
    if (result == kErrorFileNotFound || result == kErrorPathNotFound) {
        Status = 1;
        return;
    }
    Status = result;
    CheckIO(result);
    const std::int32_t records = FileRecords();
    const bool progress = RegistryLoadProgress;
    if (progress) OpenProgressWindow("Natažení indexů seznamu dokladů do paměti"_kam, 0, records);
    Items.reserve(static_cast<std::size_t>(records));
    std::vector<std::string> duplicates;
    ReadTailTo(records, &duplicates, progress);
    if (progress) CloseProgressWindow();
    // The exclusive open is given up before the duplicates are shown, so the list window does not
    // keep other stations out.
    Close();
    if (!duplicates.empty()) ShowTextList(duplicates, "Zdvojené doklady"_kam.str());
}

TSeznamDokladu::~TSeznamDokladu() {
    CloseIfOpen(file_);
}

void TSeznamDokladu::Open() {
    CloseIfOpen(file_);
    const int result = OpenExclusiveWaiting(file_, name_, 16, false, hostName_);
    Status = result;
    CheckIO(result);
}

void TSeznamDokladu::Close() {
    CloseIfOpen(file_);
}

void TSeznamDokladu::CheckIO(int result) {
    if (result == kNoError) return;
    CloseIfOpen(file_);
    FatalIOError(name_, result);
    EndProgram(1);  // FatalIOError ends the program; never reached
}

// Returns true only when this call opened the file. The caller passes the result to
// CloseAfterOperation, so a nested operation leaves the file open for the outer one.
bool TSeznamDokladu::OpenForOperation() {
    if (file_.IsOpen()) return false;
    Open();
    return true;
}

void TSeznamDokladu::CloseAfterOperation(bool opened) {
    if (opened && CloseAfterEach) Close();
}

std::int32_t TSeznamDokladu::FileRecords() {
    std::int64_t records = 0;
    CheckIO(RecordCount(file_, &records));
    return static_cast<std::int32_t>(std::min<std::int64_t>(records, INT32_MAX));
}

void TSeznamDokladu::ReadEntry(std::int32_t record, DocumentIndexRecord& entry) {
    CheckIO(SeekFile(file_, record));
    CheckIO(BlockRead(file_, &entry, 1));
}

void TSeznamDokladu::WriteEntry(std::int32_t record, const DocumentIndexRecord& entry) {
    CheckIO(SeekFile(file_, record));
    CheckIO(BlockWrite(file_, &entry, 1));
}

int TSeznamDokladu::LowerBound(std::int32_t number) const {
    // Halved without a branch on the comparison: the numbers looked for
    // differ from invoice to invoice, so a branch would go wrong half the time.
    if (Items.empty()) return 0;
    const TDocumentIndexItem* base = Items.data();
    // The result stays between base and base + length. For 20 in {10, 20, 30} base remains on 10
    // and the final comparison adds 1, giving index 1. For 40 base ends on 30 and the result is 3,
    // equal to Count(), so callers must check the index before using it.
    for (std::size_t length = Items.size(); length > 1;) {
        const std::size_t half = length / 2;
        base = base[half].number < number ? base + half : base;
        length -= half;
    }
    return static_cast<int>(base - Items.data()) + (base->number < number ? 1 : 0);
}

void TSeznamDokladu::Insert(const TDocumentIndexItem& item, std::vector<std::string>* duplicates) {
    // An equal number goes behind those already there, which keeps file order among duplicates. A
    // number read three times is therefore reported twice.
    auto it =
        std::upper_bound(Items.begin(), Items.end(), item.number,
                         [](std::int32_t n, const TDocumentIndexItem& i) { return n < i.number; });
    if (it != Items.begin() && (it - 1)->number == item.number && duplicates != nullptr)
        duplicates->push_back(IntToStrWidth(item.number, 8));
    Items.insert(it, item);
}

void TSeznamDokladu::ReadNext(std::vector<std::string>* duplicates) {
    const std::int32_t p = RecordsRead;
    ReadEntry(p, Buffer);
    ++RecordsRead;
    TakeEntry(p, duplicates);
}

void TSeznamDokladu::ReadTail(std::vector<std::string>* duplicates, bool progress) {
    ReadTailTo(FileRecords(), duplicates, progress);
}

void TSeznamDokladu::ReadTailTo(std::int32_t records, std::vector<std::string>* duplicates,
                                bool progress) {
    constexpr std::int32_t kChunk = 4096;
    std::vector<DocumentIndexRecord> chunk;
    while (RecordsRead < records) {
        const std::int32_t n = std::min(kChunk, records - RecordsRead);
        chunk.resize(static_cast<std::size_t>(n));
        // The seek is needed for each chunk, because TakeEntry may write an entry back and move
        // the file position. 10000 records are read as 4096, 4096 and 1808.
        CheckIO(SeekFile(file_, RecordsRead));
        CheckIO(BlockRead(file_, chunk.data(), static_cast<std::uint32_t>(n)));
        for (const DocumentIndexRecord& entry : chunk) {
            Buffer = entry;
            TakeEntry(RecordsRead++, duplicates);
        }
        if (progress) SetProgressWindowPos(RecordsRead);
    }
}

// Works on Buffer, which the caller must have filled with record p. An entry without live records
// or a hold stays out of the list, and as RecordsRead moves past it, later refreshes do not look
// at it again.
void TSeznamDokladu::TakeEntry(std::int32_t p, std::vector<std::string>* duplicates) {
    if (Buffer.headerRecord == kDeletedEntry) return;
    bool keep = Buffer.liveCount > 0 || IsHeld(Buffer);
    // A hold is lifted only when no other station is in the network, since it could otherwise
    // belong to a document still being entered. Without its hold, the entry stays only if it has
    // live records.
    if (IsHeld(Buffer) && !KeepHolds && AloneInNetwork()) {
        // A station that ended without releasing its documents.
        SetHeldMark(Buffer, false);
        WriteEntry(p, Buffer);
        keep = Buffer.liveCount > 0;
    }
    if (!keep) return;
    const std::int32_t position = PositionMode == 1 ? Buffer.headerRecord : p;
    if (position < 0) return;
    Insert(TDocumentIndexItem{Buffer.number, position, 0}, duplicates);
}

int TSeznamDokladu::IndexOfNumber(std::int32_t number) const {
    const int i = LowerBound(number);
    return i < Count() && Items[i].number == number ? i : -1;
}

// In PositionMode 0 the entry is reread, since another station may have changed it, and is left in
// Buffer for the caller. In mode 1 only memory is searched and Buffer is untouched.
int TSeznamDokladu::Find(std::int32_t number) {
    for (;;) {
        const int i = IndexOfNumber(number);
        if (i < 0) return -1;
        if (PositionMode == 1) return i;
        const bool opened = OpenForOperation();
        ReadEntry(Items[i].position, Buffer);
        CloseAfterOperation(opened);
        const bool deletedElsewhere =
            Buffer.liveCount == 0 && !IsHeld(Buffer) && Buffer.headerRecord == kDeletedEntry;
        if (!deletedElsewhere) return i;
        // The search repeats because a duplicate with the same number may follow. Erasing shifts
        // the later items, so indexes obtained before this call may no longer fit.
        Items.erase(Items.begin() + i);
    }
}

void TSeznamDokladu::RefreshTail() {
    if (!file_.IsOpen()) {
        // Other stations only append: a file no longer than what was read
        // holds nothing new, and the exclusive open can be spared.
        std::error_code error;
        const auto size = std::filesystem::file_size(hostName_, error);
        if (!error &&
            size / sizeof(DocumentIndexRecord) <= static_cast<std::uintmax_t>(RecordsRead))
            return;
    }
    const bool opened = OpenForOperation();
    ReadTail(nullptr, false);
    CloseAfterOperation(opened);
}

// Memory is tried first, so the file is touched only for a number this station has not seen, such
// as one registered elsewhere since the last read.
bool TSeznamDokladu::RegisteredAfterRefresh(std::int32_t number) {
    if (IndexOfNumber(number) >= 0) return true;
    RefreshTail();
    return IndexOfNumber(number) >= 0;
}

bool TSeznamDokladu::Exists(std::int32_t number) {
    const bool inMemory = IndexOfNumber(number) >= 0;
    if (!inMemory) RefreshTail();
    if (Find(number) >= 0) return true;
    if (!inMemory) return false;
    // The entry was deleted elsewhere and dropped: the number may have been
    // registered again since, behind what this station has read.
    RefreshTail();
    return Find(number) >= 0;
}

bool TSeznamDokladu::RegisterNumber(std::int32_t number, std::int32_t warehouse,
                                    std::int16_t firm) {
    // The file stays open exclusively from the test to the append. If it were released in between,
    // two stations could both find the number free and register it.
    CloseAfterEach = false;
    Close();
    Open();
    PauseAfterLock(name_, GlobalSettings.duplicateTestDelayMs);
    const bool absent = !Exists(number);
    if (absent) {
        const std::int32_t p = FileRecords();
        // The new entry has no live records yet, so the hold is what keeps it in the lists of
        // other stations that read it.
        const DocumentIndexRecord entry{number, warehouse % kHeldMark + kHeldMark, kNoHeaderYet, 0,
                                        firm};
        WriteEntry(p, entry);
        // Our own append is read here, not again by RefreshTail.
        if (RecordsRead == p) ++RecordsRead;
        Insert(TDocumentIndexItem{number, PositionMode == 1 ? kNoHeaderYet : p, 0}, nullptr);
    }
    Close();
    CloseAfterEach = true;
    return absent;
}

std::int32_t TSeznamDokladu::HeaderRecordOf(std::int32_t number) {
    const int i = Find(number);
    if (i < 0) return -1;
    if (PositionMode == 1) return Items[i].position;
    return Buffer.headerRecord;  // Find read the entry
}

std::int32_t TSeznamDokladu::HeaderRecordAt(int p) {
    // An index outside the list gives -2, whereas HeaderRecordOf gives -1 for an unknown number.
    if (p < 0 || p >= Count()) return -2;
    if (PositionMode == 1) return Items[p].position;
    DocumentIndexRecord entry{};
    EntryAt(p, entry);
    return entry.headerRecord;
}

// Fills Buffer as well as entry. It fails in PositionMode 1, where the position is no index
// record, so IsHeldAt and IsDeletedAt then return false.
bool TSeznamDokladu::EntryAt(int p, DocumentIndexRecord& entry) {
    if (p < 0 || p >= Count() || PositionMode != 0) return false;
    const bool opened = OpenForOperation();
    ReadEntry(Items[p].position, entry);
    CloseAfterOperation(opened);
    Buffer = entry;
    return true;
}

bool TSeznamDokladu::SetHeaderRecord(std::int32_t number, std::int32_t record) {
    if (!RegisteredAfterRefresh(number)) return false;
    // Opening before Find keeps the file locked from the reread to the write, so no other
    // station's change is overwritten. The write needs PositionMode 0, where the position is the
    // index record. AddToCount and SetLiveCount follow the same order.
    const bool opened = OpenForOperation();
    const int i = Find(number);
    if (i >= 0) {
        Buffer.headerRecord = record;
        WriteEntry(Items[i].position, Buffer);
    }
    CloseAfterOperation(opened);
    return i >= 0;
}

bool TSeznamDokladu::AddToCount(std::int32_t number, int delta) {
    if (!RegisteredAfterRefresh(number)) return false;
    const bool opened = OpenForOperation();
    const int i = Find(number);
    if (i >= 0) {
        // The delta is applied to the count just read from the file: if two stations each add 1 to
        // a count of 3, the result is 5.
        Buffer.liveCount = static_cast<std::int16_t>(Buffer.liveCount + delta);
        WriteEntry(Items[i].position, Buffer);
    }
    CloseAfterOperation(opened);
    return i >= 0;
}

bool TSeznamDokladu::SetLiveCount(std::int32_t number, int count) {
    if (!RegisteredAfterRefresh(number)) return false;
    const bool opened = OpenForOperation();
    const int i = Find(number);
    // An equal count spares the write and still returns true, as the result only tells whether the
    // number was found.
    if (i >= 0 && Buffer.liveCount != count) {
        Buffer.liveCount = static_cast<std::int16_t>(count);
        WriteEntry(Items[i].position, Buffer);
    }
    CloseAfterOperation(opened);
    return i >= 0;
}

void TSeznamDokladu::SetHeld(std::int32_t number, bool held) {
    // Looks only in memory; a number this station has not read is passed over without a message.
    const int i = IndexOfNumber(number);
    if (i >= 0) SetHeldAt(i, held);
}

void TSeznamDokladu::SetHeldAt(int p, bool held) {
    if (p < 0 || p >= Count() || PositionMode != 0) return;
    const bool opened = OpenForOperation();
    // The whole record is written back, so it must be read anew or newer counts and header records
    // would be lost.
    ReadEntry(Items[p].position, Buffer);
    SetHeldMark(Buffer, held);
    WriteEntry(Items[p].position, Buffer);
    CloseAfterOperation(opened);
}

bool TSeznamDokladu::IsHeldAt(int p) {
    DocumentIndexRecord entry{};
    return EntryAt(p, entry) && IsHeld(entry);
}

bool TSeznamDokladu::IsDeletedAt(int p) {
    DocumentIndexRecord entry{};
    return EntryAt(p, entry) && entry.headerRecord == kDeletedEntry;
}

void TSeznamDokladu::DeleteAt(int p) {
    if (p < 0 || p >= Count() || PositionMode != 0) return;
    const bool opened = OpenForOperation();
    ReadEntry(Items[p].position, Buffer);
    // The record stays in the file, only marked, so the positions other stations hold remain
    // valid. These values together are what Find recognises as deleted elsewhere.
    Buffer.headerRecord = kDeletedEntry;
    Buffer.liveCount = 0;
    SetHeldMark(Buffer, false);
    WriteEntry(Items[p].position, Buffer);
    CloseAfterOperation(opened);
    Items.erase(Items.begin() + p);
}

void TSeznamDokladu::ChangeNumberAt(int& p, std::int32_t number) {
    if (p < 0 || p >= Count() || PositionMode != 0) return;
    const bool opened = OpenForOperation();
    ReadEntry(Items[p].position, Buffer);
    Buffer.number = number;
    WriteEntry(Items[p].position, Buffer);
    CloseAfterOperation(opened);
    const TDocumentIndexItem item{number, Items[p].position, Items[p].mark};
    // The item has to move to keep the list sorted. Changing 10 to 25 in {10, 20, 30} gives {20,
    // 25, 30}, and p goes from 0 to 1. Its file position stays the same.
    Items.erase(Items.begin() + p);
    Insert(item, nullptr);
    p = IndexOfNumber(number);
}

}  // namespace kavlen
