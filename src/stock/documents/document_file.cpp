/*
 * Keeps one month's file of stock documents, made of fixed-size records joined by two links:
 * documentLink runs through the lines of a document, cardLink through the movements of a card. The
 * registry in Index gives the header record of a document number and counts its live records.
 * Changes to the shared file are bracketed by BeginUpdate and EndUpdate, which nest and hold one
 * exclusive lock file. HoldRecords can load the whole file into memory, after which ReadRecordInto
 * and WriteRecordFrom work on that copy until WriteHeldRecords writes the changes back. Text lines
 * and number lists lie in the same file, laid over the bytes of a record.
 */
#include "stock/documents/document_file.h"

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <limits>

#include "base/files/file_helpers.h"
#include "base/files/lock_pause.h"
#include "base/files/shared_access.h"
#include "base/messages/error_text.h"
#include "base/messages/message_box.h"
#include "base/numbers/real48.h"
#include "base/storage/record_run_reader.h"
#include "base/text/code_page_literal.h"
#include "codelists/own_lists/warehouses.h"
#include "core/param_sections.h"
#include "core/program/business_predicates.h"
#include "core/program/data_file_names.h"
#include "core/program/item_keys.h"
#include "core/program/month_run_marker.h"
#include "core/program/movement_type_codes.h"
#include "core/program/program_options.h"
#include "core/program/working_period.h"
#include "core/program_ini.h"
#include "platform/host_path.h"
#include "platform/system/system_clock.h"
#include "platform/windows_error.h"
#include "stock/documents/document_registry.h"
#include "stock/documents/exclusive_open.h"
#include "stock/documents/movement_type_link.h"

namespace kavlen {

// Set by Done: true when the file's stamp at closing differs from the one taken in Init.
bool DocumentsChanged = false;
DocumentFileCallTable DocumentFileCalls;

// --- record views

std::string TextRecordText(const DocumentRecord& record) {
    const auto* bytes = reinterpret_cast<const std::uint8_t*>(&record);
    // The length byte comes from the file, so it is capped at the 72 bytes of text that follow it.
    const std::size_t length = std::min<std::size_t>(bytes[2], 72);
    return std::string(reinterpret_cast<const char*>(bytes + 3), length);
}

// Only the first 75 bytes are rewritten (kind, length and text) and then the link; the rest of the
// record keeps what the caller had in it. A text of 100 characters is cut to 72.
void MakeTextRecord(DocumentRecord& record, std::string_view text, std::int32_t next) {
    auto* bytes = reinterpret_cast<std::uint8_t*>(&record);
    std::memset(bytes, 0, 75);
    bytes[0] = kDocText;
    const std::size_t length = std::min<std::size_t>(text.size(), 72);
    bytes[2] = static_cast<std::uint8_t>(length);
    std::memcpy(bytes + 3, text.data(), length);
    record.documentLink = next;
}

NumberList NumberListOf(const DocumentRecord& record) {
    NumberList list{};
    // The list runs from byte 2 to the end of the record, over the place of both links, so a
    // number list cannot be a member of a chain.
    std::memcpy(list.data(), reinterpret_cast<const std::uint8_t*>(&record) + 2, sizeof list);
    // Entries after the first 0 are not valid.
    auto zero = std::find(list.begin(), list.end(), 0);
    // A stored 7, 9, 0, 4 is returned as 7, 9, 0, 0.
    std::fill(zero, list.end(), 0);
    return list;
}

void MakeNumberListRecord(DocumentRecord& record, const NumberList& list) {
    auto* bytes = reinterpret_cast<std::uint8_t*>(&record);
    bytes[0] = bytes[1] = 0;
    std::memcpy(bytes + 2, list.data(), sizeof list);
}
static_assert(2 + sizeof(NumberList) == sizeof(DocumentRecord), "a number list fills the record");

// --- the update lock

std::string DocumentLockFileName() {
    // The name follows the working period, not the Month a TDocumentFile was opened for; the month
    // stands in the extension.
    return YearDataDir(WorkingPeriod.YearText2) + "KVD01Z.M" + WorkingPeriod.MonthText;
}

// The intent file stays the caller's: it may be null, and the lock neither opens nor closes it.
TDocumentLock::TDocumentLock(std::string name, UpdateLockPlaces places, FileHandle* intent)
    : IntentFile(intent), Places(std::move(places)), name_(std::move(name)) {}

// What this lock has learned about the files' places. EndUpdate stores it and the next BeginUpdate
// hands it to a new lock.
UpdateLockPlaces TDocumentLock::PlacesFound() const {
    UpdateLockPlaces found = Places;
    found.lockName = name_;
    found.lockHost = file_.handle.HostName();
    if (IntentFile && IntentFile->IsOpen()) found.intentHost = IntentFile->HostName();
    return found;
}

// The intent byte is released while the lock file is still open, so the station that gets the lock
// next does not find the byte held.
TDocumentLock::~TDocumentLock() {
    if (IntentHeld && IntentFile) IntentFile->Unlock(0, kShareLockBase);
    CloseIfOpen(file_);
}

void TDocumentLock::Open() {
    Buffer = -1;
    // Remembered places count only for the same lock name; after a change of month they would
    // point at another file.
    const bool known = Places.lockName == name_;
    const int result = OpenExclusiveWaiting(file_, name_, 4, true, known ? Places.lockHost : "");
    if (result != kNoError) {
        FatalIOError(name_, result);
        EndProgram(1);
    }
    // A remembered lockReadsFollow holds only for the host path it was found on, otherwise it
    // starts again from -1.
    if (!known || file_.handle.HostName() != Places.lockHost) Places.lockReadsFollow = -1;
    PauseAfterLockOn(file_.handle, Places.lockReadsFollow);
}

// --- the file

TDocumentFile::~TDocumentFile() {
    // The lock goes before PostingIntent is closed, because its destructor still unlocks a byte
    // through that handle.
    Index.reset();
    Lock.reset();
    PostingIntent.Close();
}

void TDocumentFile::Init(std::string_view month, int indexMode) {
    withIndex_ = true;
    Month = std::string(month);
    Year = WorkingPeriod.YearText2;
    // While a lock is held it points at PostingIntent, so the handle must stay open.
    if (!Lock) PostingIntent.Close();  // another month's, perhaps
    RestoreUnfinishedMonthRun(Month, Year);
    TStdFile::Init(DocumentFileName(Month, Year, UserLetter), &Rec, sizeof(DocumentRecord));
    MaxPos = GlobalSettings.maxDocumentRecord;
    if (!IsOpen()) return;
    // Taken at opening so that Done can tell whether the file has changed since.
    Stamp = FileStamp(FileName());
    LoadIndex(indexMode);
    if (Index && Index->KeepHolds && this == DocumentFile.get()) {
        // A posting left in flight (or a whole-item transfer a dead station
        // left open) is completed under the update lock, and the registry
        // read again with the document it posted in it.
        BeginUpdate();
        // Nothing stands between the two calls: BeginUpdate itself runs the completion through the
        // completeInterruptedPosting hook, if one is set.
        EndUpdate();
        LoadIndex(indexMode);
    }
    InitRecord(Rec);
    LastRead = NextCard = -1;
}

std::unique_ptr<TDocumentFile> TDocumentFile::InitNoIndex(std::string_view month) {
    auto file = std::make_unique<TDocumentFile>();
    // Must be set before the open below: Error reads it and stays silent about a missing file, and
    // the caller gets a null pointer instead.
    file->withIndex_ = false;
    file->Month = std::string(month);
    file->Year = WorkingPeriod.YearText2;
    RestoreUnfinishedMonthRun(file->Month, file->Year);
    file->TStdFile::Init(DocumentFileName(file->Month, file->Year, UserLetter), &file->Rec,
                         sizeof(DocumentRecord));
    file->MaxPos = GlobalSettings.maxDocumentRecord;
    if (!file->IsOpen()) return nullptr;
    InitRecord(file->Rec);
    return file;
}

// Held changes that WriteHeldRecords has not written are dropped here.
void TDocumentFile::Done() {
    DropHeldRecords();
    Index.reset();
    if (!Lock) PostingIntent.Close();
    const bool wasOpen = IsOpen();
    TStdFile::CloseSilently();
    DocumentsChanged =
        wasOpen && ProgramOptionOn(1) && Stamp != 0 && FileStamp(FileName()) != Stamp;
}

bool TDocumentFile::OK() const {
    if (Status != 0) return false;
    if (!withIndex_) return true;
    return Index != nullptr && (Index->Status == 0 || Index->Status == 1);
}

void TDocumentFile::FatalFileError(const std::string& message) {
    CloseSilently();
    LibFatalError(FileName() + ":\r" + message);
}

void TDocumentFile::Error(const std::string& message) {
    if (Status == kErrorFileNotFound || Status == kErrorPathNotFound || Status == 103) {
        if (!withIndex_) return;
        const std::string& name = FileName();
        // The message takes the month from the last two characters of the name and the year from
        // the two before the last slash, so a path ending in "26\", a name and "03" shows 03.26.
        const std::string month = name.size() >= 2 ? name.substr(name.size() - 2) : name;
        std::string year = "  ";
        const std::size_t slash = name.find_last_of("\\/");
        if (slash != std::string::npos && slash >= 2) year = name.substr(slash - 2, 2);
        ShowErrorBox("Nenalezeny doklady pro evidenční období "_kam.str() + month + "." + year +
                     " !");
        return;
    }
    std::string text = message;
    if (Status == 100) text += " delka=" + std::to_string(FileSizeOf(FileName()));
    FatalFileError(text);
}

void TDocumentFile::InitRecord(DocumentRecord& record) {
    record = DocumentRecord{};
    const DateParts today = DecodeDateNum(TodayNum());
    // 17 March is stored as 1703.
    record.dayMonth = static_cast<std::int16_t>(today.day * 100 + today.month);
    record.item = EmptyItemKey();
    // Links end with -1, since 0 is a valid record number.
    record.cardLink = -1;
    record.documentLink = -1;
}

// The first question in an update goes through FileSize; later ones under the same lock ask the
// handle with SizeHolding. BeginUpdate and EndUpdate clear the mark, so a new hold starts with
// FileSize again.
std::int32_t TDocumentFile::RecordCount() {
    if (!Lock || !sizeAskedInHold_ || !IsOpen()) {
        sizeAskedInHold_ = Lock != nullptr;
        return FileSize();
    }
    std::int64_t bytes = 0;
    CheckIO(kOpFileSize, File().handle.SizeHolding(&bytes));
    // An incomplete record at the end is not counted, and the result is capped at what a 32-bit
    // record number can hold.
    CachedSize = static_cast<std::int32_t>(
        std::min<std::int64_t>(bytes / RecSize, std::numeric_limits<std::int32_t>::max()));
    return CachedSize;
}

// Sets Rec and LastRead, the pair CancelCurrentRecord works on. ReadRecordInto leaves both alone.
void TDocumentFile::ReadRecord(std::int32_t n) {
    ReadRecordInto(n, Rec);
    LastRead = n;
}

void TDocumentFile::ReadRecordInto(std::int32_t n, DocumentRecord& record) {
    // Records past the held copy, such as those appended after loading, are read from the file.
    if (holding_ && n >= 0 && static_cast<std::size_t>(n) < held_.size()) {
        record = held_[static_cast<std::size_t>(n)];
        return;
    }
    ReadRecAt(n, &record);
}

void TDocumentFile::WriteRecordFrom(std::int32_t n, const DocumentRecord& record) {
    if (holding_ && n >= 0 && static_cast<std::size_t>(n) < held_.size()) {
        DocumentRecord& held = held_[static_cast<std::size_t>(n)];
        // An unchanged record is not marked, so WriteHeldRecords will not write it.
        if (std::memcmp(&held, &record, sizeof held) == 0) return;
        held = record;
        heldChanged_[static_cast<std::size_t>(n)] = 1;
        return;
    }
    WriteRecAt(n, &record);
}

// The copy does not see what other stations write after it is loaded, and changed records go back
// whole, so the time from here to WriteHeldRecords belongs in one update. An empty file or a
// failed read leaves nothing held, and access goes to the file as before.
void TDocumentFile::HoldRecords() {
    DropHeldRecords();
    const std::int32_t count = FileSize();
    if (!OK() || count <= 0) return;
    held_.resize(static_cast<std::size_t>(count));
    RecordRunReader<DocumentRecord> reader(*this);
    for (std::int32_t n = 0; n < count && Status == 0; ++n)
        reader.Read(n, held_[static_cast<std::size_t>(n)]);
    if (Status != 0) {
        held_.clear();
        return;
    }
    heldChanged_.assign(held_.size(), 0);
    holding_ = true;
}

// Neighbouring changed records go out in one write: marks 0 1 1 0 1 give one write of records 1
// and 2 and another of record 4. After an error the loop stops and the remaining changes are
// dropped, so callers must check OK.
void TDocumentFile::WriteHeldRecords() {
    if (!holding_) return;
    holding_ = false;
    const std::size_t count = held_.size();
    for (std::size_t first = 0; first < count && Status == 0;) {
        if (heldChanged_[first] == 0) {
            ++first;
            continue;
        }
        std::size_t end = first;
        while (end < count && heldChanged_[end] != 0) ++end;
        Seek(static_cast<std::int32_t>(first));
        if (Status == 0) WriteRecs(&held_[first], static_cast<std::uint32_t>(end - first));
        first = end;
    }
    DropHeldRecords();
}

void TDocumentFile::DropHeldRecords() {
    holding_ = false;
    held_ = {};
    heldChanged_ = {};
}

void TDocumentFile::ReadRecordOrEmpty(std::int32_t n) {
    if (n >= 0 && n < FileSize()) {
        ReadRecord(n);
        return;
    }
    InitRecord(Rec);
    // Negative numbers choose the kind of empty record: -1 carries the registry's document number,
    // -2 the number and movement type 100, -3 the type alone.
    if ((n == -1 || n == -2) && Index) Rec.number = Index->Buffer.number;
    if (n == -2 || n == -3) Rec.movementType = 100;
}

// p counts from 1, the registry's entries from 0. The result is true even when Rec ends up empty.
bool TDocumentFile::GoToDocument(int p) {
    HeaderRecordNo = Index ? Index->HeaderRecordAt(p - 1) : -2;
    ReadRecordOrEmpty(HeaderRecordNo);
    return true;
}

// The end of the document shows as an empty Rec with documentLink -1, and a further call stays
// there.
void TDocumentFile::NextOfDocument() {
    const std::int32_t next = Rec.documentLink;
    if (next < 0 || next >= FileSize()) {
        InitRecord(Rec);
        return;
    }
    ReadRecord(next);
}

std::int32_t TDocumentFile::FindDocument(std::int32_t number) {
    return Index ? Index->HeaderRecordOf(number) : -1;
}

// On failure the record is still filled in: empty, with the number asked for. Rec and LastRead do
// not change.
bool TDocumentFile::ReadDocumentHeader(std::int32_t number, DocumentRecord& record) {
    InitRecord(record);
    record.number = number;
    const std::int32_t header = FindDocument(number);
    if (header < 0 || header >= FileSize()) return false;
    ReadRecordInto(header, record);
    return true;
}

void TDocumentFile::WriteHeaderRecord(std::int32_t number, const DocumentRecord& record) {
    const std::int32_t header = FindDocument(number);
    if (header >= 0 && header < FileSize()) WriteRecordFrom(header, record);
}

// A chain without a loop visits a record at most once, so in a file of 10 records the eleventh
// visit proves a loop. Walkers count before they read, otherwise a damaged link would keep them
// going forever.
void TDocumentFile::CheckChainLength(std::int64_t visited, std::int32_t records) {
    if (visited <= records) return;
    FatalFileError("Soubor dokladů je poškozen: řetěz záznamů se uzavírá do kruhu."_win.str());
}

// Counts from the record now in Rec to the end of its document, so Rec should hold the header when
// the whole document is meant. The walk uses a copy and leaves Rec as it was.
int TDocumentFile::CountLiveRecords() {
    const std::int32_t records = FileSize();
    DocumentRecord r = Rec;
    int live = 0;
    std::int64_t visited = 0;
    for (;;) {
        CheckChainLength(++visited, records);
        if ((r.flags & kDocCancelled) == 0) ++live;
        if (r.documentLink < 0 || r.documentLink >= records) break;
        ReadRecordInto(r.documentLink, r);
    }
    return live;
}

void TDocumentFile::ForEachRecordOfDocument(
    std::int32_t first,
    const std::function<bool(std::int32_t recno, const DocumentRecord& record)>& visit) {
    WalkDocument(first, nullptr, visit);
}

// For a caller that has already read the first record: it is visited as given, without a second
// read.
void TDocumentFile::ForEachRecordOfDocument(
    std::int32_t first, const DocumentRecord& firstAsRead,
    const std::function<bool(std::int32_t recno, const DocumentRecord& record)>& visit) {
    WalkDocument(first, &firstAsRead, visit);
}

void TDocumentFile::WalkDocument(
    std::int32_t first, const DocumentRecord* firstAsRead,
    const std::function<bool(std::int32_t recno, const DocumentRecord& record)>& visit) {
    std::int64_t visited = 0;
    std::int32_t n = first;
    if (firstAsRead != nullptr) {
        // Read from inside the file: the file's size is asked only when a
        // link leads on from it.
        if (n < 0) return;
        ++visited;
        if (!visit(n, *firstAsRead)) return;
        n = firstAsRead->documentLink;
        if (n < 0) return;
    }
    const std::int32_t records = FileSize();
    while (n >= 0 && n < records) {
        CheckChainLength(++visited, records);
        DocumentRecord r{};
        ReadRecordInto(n, r);
        // The visitor ends the walk by returning false. The next link comes from the copy read
        // before the visit, so a record rewritten by the visitor does not change the path.
        if (!visit(n, r)) return;
        n = r.documentLink;
    }
}

// --- card chain

void TDocumentFile::StartCardChain(std::int32_t n) {
    // Only sets the position; the first record is read by NextOfCardChain. Callers loop while
    // CardChainEnded is false, call NextOfCardChain, then use Rec.
    cardWalkRecords_ = FileSize();
    NextCard = n < cardWalkRecords_ ? n : -1;
    cardWalkVisited_ = 0;
}

// NextCard is one step ahead of Rec, so this is already true when Rec holds the last record of the
// chain; Rec must be used before asking again.
bool TDocumentFile::CardChainEnded() {
    return NextCard < 0 || !OK();
}

void TDocumentFile::NextOfCardChain() {
    // The file only grows: its size is asked again only for a link beyond it.
    if (NextCard >= cardWalkRecords_) cardWalkRecords_ = FileSize();
    if (NextCard < 0 || NextCard >= cardWalkRecords_) {
        NextCard = -1;
        return;
    }
    CheckChainLength(++cardWalkVisited_, cardWalkRecords_);
    ReadRecord(NextCard);
    if (Rec.cardLink >= cardWalkRecords_) cardWalkRecords_ = FileSize();
    // A link outside the file ends the chain just as -1 does.
    NextCard = Rec.cardLink >= 0 && Rec.cardLink < cardWalkRecords_ ? Rec.cardLink : -1;
}

bool TDocumentFile::ProgramFileMayExist(std::string_view programPath) const {
    // With no open file there is nothing to judge by, so the answer is true, the file may exist.
    return !IsOpen() || ProgramFileMayExistBeside(FileName(), file_.handle.HostName(), programPath);
}

// --- updates

void TDocumentFile::BeginUpdate() {
    // Only the outermost call opens the lock file; inner ones raise its counter and need an
    // EndUpdate of their own.
    if (Lock) {
        Lock->Enter();
        return;
    }
    auto lock =
        std::make_unique<TDocumentLock>(DocumentLockFileName(), lockPlaces_, &PostingIntent);
    lock->Open();
    // Stored before the hook runs, so that a BeginUpdate made inside the hook nests in this lock
    // instead of waiting for it.
    Lock = std::move(lock);
    sizeAskedInHold_ = false;
    // What a station that died inside a posting left is completed first.
    if (DocumentFileCalls.completeInterruptedPosting)
        DocumentFileCalls.completeInterruptedPosting(*this);
}

void TDocumentFile::EndUpdate() {
    if (!Lock) return;
    Lock->Leave();
    if (Lock->Counter > 0) return;
    // Saved before the lock is destroyed, for the next BeginUpdate.
    lockPlaces_ = Lock->PlacesFound();
    Lock.reset();
    sizeAskedInHold_ = false;
}

// For kOpNew recno is a result, otherwise it names the record to rewrite. Passing withLock false
// is for a caller already inside an update. kOpCancel only lowers the live count here; the
// cancelled flag must already be set in the record passed in.
void TDocumentFile::WriteMovementRecord(const DocumentRecord& record, std::int32_t& recno,
                                        std::int32_t prevRecno, int op, bool withLock) {
    Rec = record;
    if (withLock) BeginUpdate();
    if (op == kOpNew) {
        // Records count from 0, so the size is the next free number. Without the lock two stations
        // could take the same one.
        recno = RecordCount();
        WriteRecAt(recno, &Rec);
    } else {
        // The stored card link stays, whatever the caller's copy says.
        DocumentRecord stored{};
        ReadRecordInto(recno, stored);
        // AppendToCardChain writes the link straight into the stored record, so a copy read
        // earlier may still hold the old value.
        Rec.cardLink = stored.cardLink;
        WriteRecAt(recno, &Rec);
    }
    LastRead = recno;
    // The receipt of a centre transfer is neither linked nor counted; RepriceCardChain finds it as
    // the record right after its issue.
    if (Rec.movementType != kMovementCentreTransferReceipt && Index) {
        if (op == kOpNew && Rec.ordinal == 1) {
            // The header number and the live count: two writes of the entry
            // under one exclusive open of the registry.
            TSeznamDokladu& index = *Index;
            index.CloseAfterEach = false;
            index.Open();
            const bool registered = index.SetHeaderRecord(Rec.number, recno);
            if (registered) index.AddToCount(Rec.number, +1);
            index.Close();
            index.CloseAfterEach = true;
            if (!registered) {
                // The update is ended first, so that the lock is not held during the fatal error.
                if (withLock) EndUpdate();
                FatalError("Programová chyba,\rnenalezen index"_kam);
            }
        } else if (op == kOpNew) {
            LinkToDocumentChain(prevRecno, recno);
            Index->AddToCount(Rec.number, +1);
        } else if (op == kOpCancel) {
            Index->AddToCount(Rec.number, -1);
        }
    } else if (Rec.movementType != kMovementCentreTransferReceipt && op == kOpNew &&
               Rec.ordinal != 1) {
        // Without a registry the lines are still chained; only the count is left out.
        LinkToDocumentChain(prevRecno, recno);
    }
    if (withLock) EndUpdate();
}

// WriteRecordLink writes four bytes at these offsets directly into the file, so they are part of
// its format.
static_assert(offsetof(DocumentRecord, cardLink) == 138 &&
              offsetof(DocumentRecord, documentLink) == 142);

void TDocumentFile::WriteRecordLink(std::int32_t n, std::size_t linkOffset, std::int32_t link) {
    if (holding_ && n >= 0 && static_cast<std::size_t>(n) < held_.size()) {
        // Changed in a copy, because WriteRecordFrom compares with the held record; a change made
        // in place would look like no change and would not be written back.
        DocumentRecord record = held_[static_cast<std::size_t>(n)];
        std::memcpy(reinterpret_cast<std::uint8_t*>(&record) + linkOffset, &link, sizeof link);
        WriteRecordFrom(n, record);
        return;
    }
    if (n < 0 || n >= RecordCount() || !IsOpen()) {
        // Outside the file: read and written whole, which reports it.
        DocumentRecord record{};
        ReadRecordInto(n, record);
        std::memcpy(reinterpret_cast<std::uint8_t*>(&record) + linkOffset, &link, sizeof link);
        WriteRecordFrom(n, record);
        return;
    }
    // Only the link's four bytes are written, which leaves the other fields as stored. The
    // documentLink of record 10 lies at 10 * RecSize + 142, computed in 64 bits because the
    // product can pass the 32-bit range.
    const std::int64_t at =
        static_cast<std::int64_t>(n) * RecSize + static_cast<std::int64_t>(linkOffset);
    CheckIO(kOpWriteRec, File().handle.Write(at, &link, sizeof link));
}

void TDocumentFile::LinkToDocumentChain(std::int32_t prevRecno, std::int32_t recno) {
    // A previous record outside the file, such as -1, means there is nothing to link from.
    if (prevRecno < 0 || prevRecno >= RecordCount()) return;
    WriteRecordLink(prevRecno, offsetof(DocumentRecord, documentLink), recno);
}

// Hangs the new record behind the chain's tail: with tail 12 and newRecno 40, record 12 gets
// cardLink 40 and tail becomes 40. A tail of -1 is an empty chain. The record itself is not
// written here, only its link is set to -1 as the new end.
void TDocumentFile::AppendToCardChain(std::int32_t& tail, DocumentRecord& record,
                                      std::int32_t newRecno, bool withLock) {
    record.cardLink = -1;
    if (tail != -1) {
        if (withLock) BeginUpdate();
        WriteRecordLink(tail, offsetof(DocumentRecord, cardLink), newRecno);
        if (withLock) EndUpdate();
    }
    tail = newRecno;
}

// The record stays in the file and in its chains, marked with a flag that counting and re-pricing
// check. It needs a ReadRecord first and must not be called on a record already cancelled, or the
// live count would fall twice.
void TDocumentFile::CancelCurrentRecord() {
    if (LastRead < 0) return;
    BeginUpdate();
    Rec.flags = static_cast<std::int16_t>(static_cast<std::uint16_t>(Rec.flags) | kDocCancelled);
    WriteRecAt(LastRead, &Rec);
    if (Index) Index->AddToCount(Rec.number, -1);
    EndUpdate();
}

void TDocumentFile::MarkDocumentInvoiced(std::int32_t number, std::int32_t invoice,
                                         std::int16_t firm) {
    BeginUpdate();
    std::int32_t n = FindDocument(number);
    const std::int32_t records = FileSize();
    std::int64_t visited = 0;
    while (n >= 0 && n < records) {
        CheckChainLength(++visited, records);
        ReadRecord(n);
        const int characteristic = MovementCharacteristic(Rec.movementType);
        // Lines of other characteristics are passed over unchanged, but the walk goes on through
        // them.
        if (characteristic == 4 || characteristic == 5) {
            Rec.invoiceNumber = invoice;
            Rec.firm = firm;
            Rec.flags = static_cast<std::int16_t>(static_cast<std::uint16_t>(Rec.flags) &
                                                  ~kDocInvoiceBlocked);
            WriteRecAt(n, &Rec);
        }
        n = Rec.documentLink;
    }
    EndUpdate();
}

// --- re-pricing

namespace {

void SetPriceAndAmount(DocumentRecord& r, double price) {
    r.unitPrice = price;
    // The amount is rounded to 2 decimals, the unit price is not: a stock quantity of 3 at 3.333
    // gives 9.999, stored as 10.00.
    r.amount = RoundMoney(StockQuantityOfLine(r) * price);
}

}  // namespace

// Returns false and leaves the record as it was when the line must keep its price.
bool TDocumentFile::RepriceIssueLine(DocumentRecord& record, int warehouseGroup, double price) {
    const int activities = Ks3ParConfig.activitiesGroup;
    // Group 0 means no group is exempt.
    if (activities != 0 &&
        activities == ItemMaterialGroupNo(record.item.View(), record.warehouse, warehouseGroup))
        return false;
    const int type = record.movementType;
    const bool firstWarehouseTransfer =
        type == kMovementCentreTransferIssue && IsFirstWarehouse(record.warehouse);
    // The fixed-price flag protects ordinary issues only; a transfer from the first warehouse is
    // re-priced regardless of it.
    const bool issue = IsIssueMovement(type) && type != kMovementCentreTransferIssue &&
                       type != kMovementItemTransferIssue && type != kMovementUnpairedCentreIssue &&
                       type != kMovementDifferenceWriteOff && (record.flags & kDocFixedPrice) == 0;
    if (!issue && !firstWarehouseTransfer) return false;
    SetPriceAndAmount(record, price);
    return true;
}

// total receives the amounts of the lines re-priced after the last stocktaking: issues of 10 and
// 20, a stocktaking, then an issue of 5 give 5.
void TDocumentFile::RepriceCardChain(std::int32_t start, double& total, int warehouseGroup,
                                     double price) {
    BeginUpdate();
    total = 0;
    long double sum = 0;
    const std::int32_t records = FileSize();
    std::int64_t visited = 0;
    for (std::int32_t n = start; n >= 0 && n < records;) {
        CheckChainLength(++visited, records);
        ReadRecord(n);
        if ((Rec.flags & kDocCancelled) == 0 && RepriceIssueLine(Rec, warehouseGroup, price)) {
            sum += static_cast<long double>(Rec.amount);
            WriteRecordFrom(n, Rec);
            if (Rec.movementType == kMovementCentreTransferIssue &&
                IsFirstWarehouse(Rec.warehouse) && n + 1 < records) {
                // Read into a record of its own, since Rec must still supply the card link for the
                // next step. The receiving side gets the same price, with the amount from its own
                // quantity.
                DocumentRecord receiving{};
                ReadRecordInto(n + 1, receiving);
                SetPriceAndAmount(receiving, price);
                WriteRecordFrom(n + 1, receiving);
            }
        }
        if (Rec.movementType == kMovementStocktaking) sum = 0;
        n = Rec.cardLink;
    }
    total = static_cast<double>(sum);
    EndUpdate();
}

// Sets the price without the checks of RepriceIssueLine and takes no lock of its own.
void TDocumentFile::RepriceRecord(std::int32_t n, double price) {
    ReadRecord(n);
    SetPriceAndAmount(Rec, price);
    WriteRecordFrom(n, Rec);
}

// --- texts and number lists

std::string TDocumentFile::ReadTextLine(std::int32_t& recno) {
    // recno moves on to the next line and is -1 after the last. Callers should test it rather than
    // the returned text, since a stored line may be empty too.
    if (recno == -1) return {};
    ReadRecord(recno);
    recno = Rec.documentLink;
    return TextRecordText(Rec);
}

void TDocumentFile::WriteTextLine(std::int32_t recno, std::string_view text, std::int32_t next) {
    MakeTextRecord(Rec, text, next);
    WriteRecAt(recno, &Rec);
}

NumberList TDocumentFile::ReadNumberList(std::int32_t reference) {
    BeginUpdate();
    // The sign of a reference does not matter when reading: -57 and 57 both mean record 57. A
    // number past the end gives an empty list.
    const std::int64_t n = reference < 0 ? -static_cast<std::int64_t>(reference) : reference;
    NumberList list{};
    if (n < FileSize()) {
        ReadRecord(static_cast<std::int32_t>(n));
        list = NumberListOf(Rec);
    }
    EndUpdate();
    return list;
}

void TDocumentFile::WriteNumberList(std::int32_t& reference, const NumberList& list) {
    BeginUpdate();
    std::int64_t n = reference < 0 ? -static_cast<std::int64_t>(reference) : reference;
    const std::int32_t records = FileSize();
    // A number at or past the end appends: in a file of 200 records the reference -5000 is written
    // as record 200 and comes back as -200. A smaller one overwrites that record, and 0 means
    // record 0, not a new list.
    if (n >= records) n = records;
    MakeNumberListRecord(Rec, list);
    WriteRecAt(static_cast<std::int32_t>(n), &Rec);
    reference = -static_cast<std::int32_t>(n);
    EndUpdate();
}

}  // namespace kavlen
