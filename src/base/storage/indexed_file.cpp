#include "base/storage/indexed_file.h"

#include <algorithm>
#include <cstring>
#include <utility>

#include <unistd.h>

#include "base/files/file_helpers.h"
#include "base/files/shared_access.h"
#include "base/messages/error_text.h"
#include "base/messages/ui_language.h"
#include "base/storage/appended_key_index.h"
#include "base/storage/external_sort.h"
#include "base/text/code_page.h"
#include "base/text/code_page_literal.h"
#include "base/text/text_routines.h"
#include "platform/file_system.h"
#include "platform/system/system_clock.h"
#include "platform/windows_error.h"

namespace kavlen {

namespace {

// Slots read in one go while a scan or a search walks records that lie
// physically in key order.
constexpr std::int32_t kReadAheadBytes = 64 * 1024;
// The stretch of slots a read scope reads around a record it finds outside
// the window (FetchScopeSlots).
constexpr std::int32_t kScopeStretchBytes = 16 * 1024;
constexpr std::size_t kMaxErrorMessage = 100;
constexpr std::size_t kMaxLibErrorText = 40;
constexpr std::int32_t kErrorTextGroup = 6;

constexpr std::string_view kOperationNames[] = {
    "",      "ResetSE", "RewriteSE", "ResetIS", "ReadSE", "ReadIS", "WriteSE", "WriteIS", "CloseIS",
    "EofSE", "BofSE",   "ReadInd",   "Lock",    "UnLock", "ReOpen", "ReadBuf", "FilePos",
};

// A buffer of slots to the size a read or a batch needs, out of line: the
// paths that may grow a buffer run mostly on the branch that finds it large
// enough (a window hit, a slot added to a batch), and that branch then
// keeps to the few registers it needs.
[[gnu::noinline]] void ResizeSlots(std::vector<std::uint8_t>& slots, std::size_t bytes) {
    slots.resize(bytes);
}

std::string_view CzechErrorText(std::int32_t code) {
    switch (code) {
        case kIxOutsideFile:
            return "log. adresa mimo soubor"_kam;
        case kIxKeyTooLong:
            return "délka klíče > délka věty"_kam;
        case kIxNoMemory:
            return "malá paměť"_kam;
        case kIxFileNotFound:
            return "soubor nenalezen"_kam;
        case kIxEmptyFile:
            return "prázdný soubor, není úv. věta"_kam;
        case kIxFileTooBig:
            return "příliž velký soubor"_kam;
        case kIxReadPastEnd:
            return "čtení za koncem souboru"_kam;
        case kIxNotOpen:
            return "soubor není otevřen"_kam;
        case kIxKeyedOnly:
            return "soubor pro přímý přístup"_kam;
        case kIxBadStructure:
            return "porušena struktura souboru"_kam;
        case kIxDiskFull:
            return "plný disk"_kam;
        case kIxShortRecord:
            return "krátká věta"_kam;
        case kIxSequentialOnly:
            return "soubor pro sekv. přístup"_kam;
        case kIxAccessDenied:
            return "přístup odmítnut"_kam;
        case kIxBadHeader:
            return "porušena úvodní věta"_kam;
        case kIxWrongHeader:
            return "chybná úvodní věta"_kam;
        default:
            return {};
    }
}

bool HasTableText(std::int32_t code) {
    return (code <= -1 && code >= -22) || code == kIxWrongHeader;
}

std::uint16_t Word(const std::uint8_t* p) {
    return static_cast<std::uint16_t>(p[0] | p[1] << 8);
}
void PutWord(std::uint8_t* p, std::uint16_t value) {
    p[0] = static_cast<std::uint8_t>(value);
    p[1] = static_cast<std::uint8_t>(value >> 8);
}

IndexedFileHeader HeaderFromBytes(const std::uint8_t* p) {
    IndexedFileHeader h;
    h.Head = Word(p);
    h.Tail = Word(p + 2);
    h.SortedCount = Word(p + 4);
    h.Total = Word(p + 6);
    h.RecLen = Word(p + 8);
    h.BlockFactor = Word(p + 10);
    h.Block0Count = Word(p + 12);
    return h;
}

void HeaderToBytes(const IndexedFileHeader& h, std::uint8_t* p) {
    PutWord(p, h.Head);
    PutWord(p + 2, h.Tail);
    PutWord(p + 4, h.SortedCount);
    PutWord(p + 6, h.Total);
    PutWord(p + 8, h.RecLen);
    PutWord(p + 10, h.BlockFactor);
    PutWord(p + 12, h.Block0Count);
}

// The work file beside a file: its last three characters (Reorganize) or its
// extension (RebuildIndexedFile) replaced by "$$$".
std::string WorkNameReplacingLast3(std::string_view name) {
    std::string work(name.substr(0, name.size() >= 3 ? name.size() - 3 : 0));
    return work + "$$$";
}

std::string WorkNameWithExtension(std::string_view name) {
    std::size_t cut = name.find_last_of("\\/:");
    std::size_t dot = name.find_last_of('.');
    std::string work(name);
    if (dot != std::string_view::npos && (cut == std::string_view::npos || dot > cut))
        work.resize(dot);
    return work + ".$$$";
}

}  // namespace

std::string IndexedFileErrorText(std::int32_t code) {
    std::string_view czech = CzechErrorText(code);
    if (!HasTableText(code) || IsCzechLanguage()) return std::string(czech);
    std::string text = GetLibText(kErrorTextGroup, code, czech);
    if (text.size() > kMaxLibErrorText) text.resize(kMaxLibErrorText);
    return text;
}

std::string_view IndexedFileOperationName(std::int32_t operation) {
    if (operation < kIxOpResetSE || operation > kIxOpFilePos) return {};
    return kOperationNames[operation];
}

std::string_view RecordKey(const void* record, std::int32_t recLen) {
    if (recLen < 1) return {};
    const auto* p = static_cast<const std::uint8_t*>(record);
    std::size_t length = std::min<std::size_t>(p[0], static_cast<std::size_t>(recLen - 1));
    return {reinterpret_cast<const char*>(p + 1), length};
}

void SetRecordKey(void* record, std::int32_t recLen, std::string_view key) {
    if (recLen < 1) return;
    auto* p = static_cast<std::uint8_t*>(record);
    std::size_t length =
        std::min<std::size_t>({key.size(), 255, static_cast<std::size_t>(recLen - 1)});
    p[0] = static_cast<std::uint8_t>(length);
    if (length > 0) std::memcpy(p + 1, key.data(), length);
}

// The records appended after the ordered part, key to slot, in the order of
// the file's CompareMode, with the rank of a key in logarithmic time.
struct TIndexedFile::AppendedIndex {
    static bool Less(const void* file, std::string_view a, std::string_view b) {
        return static_cast<const TIndexedFile*>(file)->CompareKeys(a, b, kKeyLess);
    }
    // The bytes of ordinal keys compare in the index, without the call.
    static AppendedKeyIndex::Order OrderOf(const TIndexedFile* file, std::int32_t mode) {
        if (mode == kCompareOrdinal) return {};
        return {&Less, file};
    }

    AppendedIndex(const TIndexedFile* file, std::int32_t sortedCount, std::int32_t mode)
        : keys(OrderOf(file, mode)), to(sortedCount), sorted(sortedCount), compareMode(mode) {}

    AppendedKeyIndex keys;
    std::int32_t to;           // slots sorted + 1 .. to are in `keys`
    std::int32_t sorted;       // the SortedCount they follow
    std::int32_t compareMode;  // the order they were sorted in
    // The first slot that the last catch-up read (into the window), 0 when it read none.
    std::int32_t readFrom = 0;
};

// --- construction and state

TIndexedFile::TIndexedFile() {
    ClearState();
}

TIndexedFile::~TIndexedFile() {
    CloseIS();
}

void TIndexedFile::Begin(std::int32_t operation) {
    LastError = 0;
    CurrentOp = operation;
    if (operation != kIxOpWriteSE && pendingFirst_ != 0) FlushPending();
}

bool TIndexedFile::Start(std::int32_t operation, Mode needed) {
    Begin(operation);
    if (!IsOpen()) {
        Error(kIxNotOpen);
        return false;
    }
    if (needed == Mode::kIndexed && !indexedMode_) {
        Error(kIxSequentialOnly);
        return false;
    }
    if (needed == Mode::kSequential && indexedMode_) {
        Error(kIxKeyedOnly);
        return false;
    }
    return true;
}

bool TIndexedFile::FlushPending() {
    // A batch holds the slots from pendingFirst_ to the last one loaded, in a
    // buffer of its whole size kept for the next batch; none is gathered
    // while pendingFirst_ is 0.
    if (pendingFirst_ == 0) return true;
    const auto bytes = static_cast<std::size_t>(header_.Total - pendingFirst_ + 1) *
                       static_cast<std::size_t>(slotSize_);
    const std::int32_t first = pendingFirst_;
    // It counts as written before the write, which may report a failure
    // that closes the file.
    pendingFirst_ = 0;
    return WriteBytes(static_cast<std::int64_t>(first) * slotSize_, pending_.data(), bytes);
}

void TIndexedFile::ForgetReads() {
    windowCount_ = 0;
    headerFresh_ = false;
}

void TIndexedFile::ClearState() {
    TBlockIndex::Clear();
    BlockSize = 0;
    HeadPos = 1;
    header_ = {};
    headerBuf_ = nullptr;
    recLen_ = 0;
    slotSize_ = 0;
    buffer_.clear();
    bufferPos_ = -1;
    scratch_.clear();
    window_.clear();
    windowFirst_ = 0;
    windowCount_ = 0;
    lastPos_ = 0;
    filePos_ = 0;
    newRecLen_ = 0;
    eofFlag_ = true;
    indexedMode_ = false;
    wholeLocked_ = false;
    headerDirty_ = false;
    headerFresh_ = false;
    pending_.clear();
    pendingFirst_ = 0;
    exclusive_ = false;
    appended_.reset();
    verifiedTotal_ = -1;
    WriteThrough = false;
    LastFoundActive = false;
    FoundBlock = 0;
    Steps = 0;
    CurPos = 0;
}

// --- errors

void TIndexedFile::Error(std::int32_t code) {
    LastError = code;
    if (code == 0) return;
    std::string message;
    std::string_view operation = IndexedFileOperationName(CurrentOp);
    if (!operation.empty()) {
        message += operation;
        message += ": ";
    }
    message += name_;
    message += '\r';
    message += code < 0 && HasTableText(code) ? IndexedFileErrorText(code) : ErrorNumberText(code);
    if (message.size() > kMaxErrorMessage) message.resize(kMaxErrorMessage);
    ErrorMessage = std::move(message);
    ErrorNotify(code);
}

void TIndexedFile::ErrorNotify(std::int32_t) {}

// --- record hooks of the base

void TIndexedFile::SetLocked(void*, bool) {}
bool TIndexedFile::IsLocked(const void*) {
    return false;
}
bool TIndexedFile::IsActive(const void*) {
    return true;
}
void TIndexedFile::SetActive(void*, bool) {}
void TIndexedFile::InitRecord(void*) {}
void TIndexedFile::InitNewFile() {}
void TIndexedFile::Progress(std::int32_t) {}
void TIndexedFile::Done() {
    CloseIS();
}

void TIndexedFile::ConvertRecord(const void* oldRecord, void* newRecord, std::int32_t oldSlotSize) {
    std::memset(newRecord, 0, static_cast<std::size_t>(newRecLen_));
    std::size_t data = static_cast<std::size_t>(
        std::max(0, std::min(oldSlotSize - kIndexedSlotExtra, newRecLen_)));
    std::memcpy(newRecord, oldRecord, data);
}

// --- slot fields

std::uint16_t TIndexedFile::LinkOf(const std::uint8_t* slot) const {
    return Word(slot + recLen_);
}
std::int16_t TIndexedFile::CountOf(const std::uint8_t* slot) const {
    return static_cast<std::int16_t>(Word(slot + recLen_ + 2));
}
void TIndexedFile::PutLink(std::uint8_t* slot, std::uint16_t link) const {
    PutWord(slot + recLen_, link);
}
void TIndexedFile::PutCount(std::uint8_t* slot, std::int16_t count) const {
    PutWord(slot + recLen_ + 2, static_cast<std::uint16_t>(count));
}

// --- raw input and output

bool TIndexedFile::ReadBytes(std::int64_t offset, void* into, std::size_t count, std::size_t* got) {
    FileHandle& handle = file_.File().handle;
    // Under the update lock no other station holds a lock of the records:
    // every other lock of the file is taken under it.
    int rc = wholeLocked_ ? handle.ReadHolding(offset, into, count, got)
                          : handle.Read(offset, into, count, got);
    if (rc == kErrorSharingViolation && Shared) {
        // Waited for in the kernel's queue while the other station holds its
        // lock (the hint shown meanwhile); read again in turn should this
        // station hold a lock of its own over the bytes.
        const std::string hint = LockWaitHint(name_, slotSize_ > 0 ? offset / slotSize_ : 0);
        bool shown = false;
        auto show = [&] {
            NotifyLockWait(hint, kLockWaitShow);
            shown = true;
            return true;
        };
        rc = handle.ReadWaiting(offset, into, count, got, LockWaitTickMs(), show);
        while (!WaitOnShareConflict(hint, rc)) rc = handle.Read(offset, into, count, got);
        if (shown) NotifyLockWait({}, kLockWaitClear);
    }
    if (rc != kNoError) {
        CurrentOp = kIxOpReadBuf;
        Error(rc);
        return false;
    }
    return true;
}

bool TIndexedFile::WriteBytes(std::int64_t offset, const void* data, std::size_t count) {
    FileHandle& handle = file_.File().handle;
    if (windowCount_ > 0) {
        const std::int64_t first = static_cast<std::int64_t>(windowFirst_) * slotSize_;
        const std::int64_t end = first + static_cast<std::int64_t>(windowCount_) * slotSize_;
        if (offset < end && offset + static_cast<std::int64_t>(count) > first) windowCount_ = 0;
    }
    int rc =
        wholeLocked_ ? handle.WriteHolding(offset, data, count) : handle.Write(offset, data, count);
    if (rc == kErrorLockViolation && Shared) {
        const std::string hint = LockWaitHint(name_, slotSize_ > 0 ? offset / slotSize_ : 0);
        for (;;) {
            rc = kErrorSharingViolation;
            WaitOnShareConflict(hint, rc);
            rc = handle.Write(offset, data, count);
            if (rc != kErrorLockViolation) break;
        }
        NotifyLockWait({}, kLockWaitClear);
    }
    if (rc != kNoError) {
        Error(rc);
        return false;
    }
    return true;
}

bool TIndexedFile::CheckHeader(const IndexedFileHeader& h, bool open) const {
    if (h.Head > h.Total || h.Block0Count > h.Total || h.SortedCount > h.Total) return false;
    if (h.Tail > h.Total || h.Total > kIndexedMaxRecords) return false;
    if (h.RecLen < kIndexedMinRecLen || h.RecLen > kIndexedMaxRecLen || h.BlockFactor < 1)
        return false;
    if (!open && (h.RecLen != recLen_ || h.BlockFactor != BlockSize)) return false;
    return true;
}

bool TIndexedFile::ReadHeaderWords() {
    std::uint8_t bytes[kIndexedHeaderSize];
    std::size_t got = 0;
    if (!ReadBytes(0, bytes, sizeof bytes, &got)) return false;
    IndexedFileHeader h = HeaderFromBytes(bytes);
    if (got < sizeof bytes || !CheckHeader(h, false)) {
        Error(kIxBadHeader);
        return false;
    }
    header_ = h;
    headerFresh_ = wholeLocked_ || exclusive_ || !Shared || readScopes_ > 0;
    return true;
}

bool TIndexedFile::WriteHeaderWords() {
    std::uint8_t bytes[kIndexedHeaderSize];
    HeaderToBytes(header_, bytes);
    if (!WriteBytes(0, bytes, sizeof bytes)) return false;
    headerFresh_ = wholeLocked_ || exclusive_ || !Shared || readScopes_ > 0;
    return true;
}

bool TIndexedFile::WriteHeaderSlot() {
    std::vector<std::uint8_t> slot(static_cast<std::size_t>(slotSize_), 0);
    if (headerBuf_ != nullptr)
        std::memcpy(slot.data(), headerBuf_, static_cast<std::size_t>(recLen_));
    HeaderToBytes(header_, slot.data());
    return WriteBytes(0, slot.data(), slot.size());
}

bool TIndexedFile::ValidPosition(std::int32_t position) const {
    return position >= 1 && position <= header_.Total;
}

bool TIndexedFile::ReadSlotInto(std::int32_t position, std::uint8_t* slot) {
    if (!ValidPosition(position)) {
        Error(kIxBadStructure);
        return false;
    }
    std::size_t got = 0;
    if (!ReadBytes(static_cast<std::int64_t>(position) * slotSize_, slot,
                   static_cast<std::size_t>(slotSize_), &got))
        return false;
    if (got < static_cast<std::size_t>(slotSize_)) {
        // The header counts more records than the file holds.
        CurrentOp = kIxOpReadBuf;
        Error(kErrorDiskRead);
        return false;
    }
    filePos_ = position + 1;
    return true;
}

bool TIndexedFile::FetchSlot(std::int32_t position, std::int32_t ahead) {
    const auto slot = static_cast<std::size_t>(slotSize_);
    if (windowCount_ > 0 && position >= windowFirst_ && position < windowFirst_ + windowCount_) {
        std::memcpy(buffer_.data(),
                    window_.data() + static_cast<std::size_t>(position - windowFirst_) * slot,
                    slot);
    } else if (ahead <= 1) {
        if (!ReadSlotInto(position, buffer_.data())) return false;
    } else {
        if (!ValidPosition(position)) {
            Error(kIxBadStructure);
            return false;
        }
        std::int32_t count = std::min(ahead, header_.Total - position + 1);
        ResizeSlots(window_, static_cast<std::size_t>(count) * slot);
        std::size_t got = 0;
        windowCount_ = 0;
        if (!ReadBytes(static_cast<std::int64_t>(position) * slotSize_, window_.data(),
                       window_.size(), &got))
            return false;
        if (got < slot) {
            CurrentOp = kIxOpReadBuf;
            Error(kErrorDiskRead);
            return false;
        }
        windowFirst_ = position;
        windowCount_ = static_cast<std::int32_t>(got / slot);
        std::memcpy(buffer_.data(), window_.data(), slot);
    }
    bufferPos_ = position;
    filePos_ = position + 1;
    return true;
}

bool TIndexedFile::WriteSlot(std::int32_t position, const std::uint8_t* slot) {
    if (slot != buffer_.data() && position == bufferPos_) bufferPos_ = -1;
    const auto size = static_cast<std::size_t>(slotSize_);
    const bool inWindow =
        windowCount_ > 0 && position >= windowFirst_ && position < windowFirst_ + windowCount_;
    const std::int32_t count = windowCount_;
    windowCount_ = 0;
    if (!WriteBytes(static_cast<std::int64_t>(position) * slotSize_, slot, size)) return false;
    // What was read stays as the file now holds it.
    windowCount_ = count;
    if (inWindow)
        std::memcpy(window_.data() + static_cast<std::size_t>(position - windowFirst_) * size, slot,
                    size);
    filePos_ = position + 1;
    return true;
}

std::int32_t TIndexedFile::ScanAhead(std::int32_t position) const {
    if (position < 1 || position > header_.SortedCount) return 1;
    return std::min(header_.SortedCount - position + 1, std::max(1, kReadAheadBytes / slotSize_));
}

bool TIndexedFile::FetchAppendedRun(std::int32_t position) {
    if (position <= header_.SortedCount || BlockSlot(position) != nullptr) return true;
    // The appended records lie in the order they were added, not in key
    // order: their stretch of the file around the position is read at once,
    // so that the walk meets the others there.
    const std::int32_t run = std::max(1, kReadAheadBytes / slotSize_);
    const std::int32_t first =
        header_.SortedCount + 1 + (position - header_.SortedCount - 1) / run * run;
    const std::int32_t count = std::min(run, header_.Total - first + 1);
    if (count < 2) return true;
    windowCount_ = 0;
    return FetchSlot(first, count);
}

bool TIndexedFile::ReadChainSlot(bool walk) {
    // Another station's insert in the middle counts its record in the header
    // before the predecessor's link leads to it: a link beyond the Total this
    // station read is checked against the header as it is now.
    if (CurPos > header_.Total && Shared && !wholeLocked_ && !exclusive_ && !ReadHeaderWords())
        return false;
    if (!ValidPosition(CurPos) || ++chainReads_ > header_.Total + 1) {
        Error(kIxBadStructure);
        return false;
    }
    if (walk && !FetchAppendedRun(CurPos)) return false;
    if (!FetchSlot(CurPos, walk ? ScanAhead(CurPos) : 1)) return false;
    eofFlag_ = CurPos == header_.Tail;
    CurPos = LinkOf(buffer_.data());
    return true;
}

// --- opening

void TIndexedFile::FailOpen(std::int32_t code) {
    CloseNoUpdate();
    Error(code);
}

bool TIndexedFile::OpenExisting(std::string_view name, void* header, std::int32_t operation) {
    if (IsOpen()) CloseIS();
    ClearState();
    Begin(operation);
    name_ = std::string(name);
    Shared = true;
    CompareMode = kCompareOrdinal;

    // The header words first, with a slot of their own size.
    file_.Init(name_, nullptr, kIndexedHeaderSize);
    if (file_.Status != 0) {
        FailOpen(file_.Status == kErrorFileNotFound ? kIxFileNotFound : file_.Status);
        return false;
    }
    if (file_.CachedSize < 1) {
        FailOpen(kIxEmptyFile);
        return false;
    }
    std::uint8_t bytes[kIndexedHeaderSize];
    std::size_t got = 0;
    if (!ReadBytes(0, bytes, sizeof bytes, &got)) {
        CloseNoUpdate();
        return false;
    }
    header_ = HeaderFromBytes(bytes);
    if (!CheckHeader(header_, true)) {
        FailOpen(kIxBadHeader);
        return false;
    }

    // Then with the slot size of the records, through the same open.
    recLen_ = header_.RecLen;
    slotSize_ = recLen_ + kIndexedSlotExtra;
    BlockSize = header_.BlockFactor;
    buffer_.assign(static_cast<std::size_t>(slotSize_), 0);
    scratch_.assign(static_cast<std::size_t>(slotSize_), 0);
    file_.ChangeRecordSize(static_cast<std::uint16_t>(slotSize_));
    if (file_.Status != 0) {
        FailOpen(file_.Status);
        return false;
    }
    if (!ReadBytes(0, buffer_.data(), buffer_.size(), &got)) {
        CloseNoUpdate();
        return false;
    }
    if (got < buffer_.size()) {
        FailOpen(kIxBadHeader);
        return false;
    }

    // A header that counts more records than the file holds follows the
    // file, under the update lock. Slots beyond Total (an insert that stopped
    // before it counted its record) are left to the repair of the next insert.
    // The header was read after any holder of the update lock let go, and an
    // insert writes its record before the header that counts it: a file that
    // holds what that header counts needs no lock for this. The size is the
    // one the change to the slot size took, after the header was read.
    std::int32_t slots = file_.CachedSize;
    bool locked = false;
    if (slots < header_.Total + 1) {
        locked = Shared && LockSlot(0, true);
        if (Shared && !locked) {
            CloseNoUpdate();
            return false;
        }
        if (!ReadHeaderWords()) {
            CloseNoUpdate();
            return false;
        }
        slots = file_.FileSize();
        if (file_.Status != 0) {
            Error(file_.Status);
            CloseNoUpdate();
            return false;
        }
    }
    if (slots < header_.Total + 1) {
        IndexedFileHeader corrected = header_;
        corrected.Total = static_cast<std::uint16_t>(std::clamp(slots - 1, 0, 65535));
        if (slots - 1 > kIndexedMaxRecords || slots < 1 || !CheckHeader(corrected, false)) {
            FailOpen(kIxBadHeader);
            return false;
        }
        header_ = corrected;
        if (!WriteHeaderWords()) {
            CloseNoUpdate();
            return false;
        }
    }
    if (locked) UnlockSlot(0);
    // Within a read scope begun before the open, this header is the one the
    // scope's first read would take.
    headerFresh_ = readScopes_ > 0;

    headerBuf_ = header;
    if (headerBuf_ != nullptr) {
        HeaderToBytes(header_, buffer_.data());
        std::memcpy(headerBuf_, buffer_.data(), static_cast<std::size_t>(recLen_));
    }
    bufferPos_ = -1;
    CurPos = header_.Head;
    eofFlag_ = header_.Head == 0;
    return true;
}

void TIndexedFile::ResetSE(std::string_view name, void* header) {
    if (!OpenExisting(name, header, kIxOpResetSE)) return;
    indexedMode_ = false;
    WriteThrough = false;
}

void TIndexedFile::InitResetIS(std::string_view name, void* header) {
    ResetIS(name, header);
}

void TIndexedFile::ResetIS(std::string_view name, void* header) {
    if (!OpenExisting(name, header, kIxOpResetIS)) return;
    indexedMode_ = true;
    WriteThrough = true;
    if (!Build(header_.SortedCount, header_.Head)) {
        FailOpen(kIxNoMemory);
        return;
    }
    windowCount_ = 0;  // the slots read for the block heads are no view to search in
    // What a station left that died in the middle of an insert is set right
    // by this station's first read under the lock (RepairAsReader), once the
    // owner has set the key order, or by the first update.
    if (LastError != 0) CloseNoUpdate();  // a block head could not be read
}

void TIndexedFile::InitRewrite(std::string_view name, std::int32_t recLen, std::int32_t blockFactor,
                               void* header) {
    RewriteSE(name, recLen, blockFactor, header);
}

void TIndexedFile::RewriteSE(std::string_view name, std::int32_t recLen, std::int32_t blockFactor,
                             void* header) {
    Rewrite(name, recLen, blockFactor, header, Making::kRewrite);
}

void TIndexedFile::RewriteSEOver(std::string_view name, std::int32_t recLen,
                                 std::int32_t blockFactor, void* header) {
    Rewrite(name, recLen, blockFactor, header, Making::kReplace);
}

void TIndexedFile::Rewrite(std::string_view name, std::int32_t recLen, std::int32_t blockFactor,
                           void* header, Making making) {
    const bool replace = making == Making::kReplace;
    if (IsOpen()) CloseIS();
    ClearState();
    Begin(kIxOpRewriteSE);
    name_ = std::string(name);
    Shared = true;
    CompareMode = kCompareOrdinal;
    if (recLen < kIndexedMinRecLen) {
        Error(kIxShortRecord);
        return;
    }
    if (recLen > kIndexedMaxRecLen || blockFactor < 1 || blockFactor > 65535) {
        Error(kIxWrongHeader);
        return;
    }
    // A file that replaces one is loaded beside it under a name of this
    // process alone, whoever holds the old one open meanwhile.
    if (making == Making::kRewrite && FileInUse(name_)) {
        Error(kIxAccessDenied);
        return;
    }
    ForceFileDir(name_);
    // A file that does not exist yet (or replaces one) is loaded under a
    // passing name and appears under its own only when it is whole: a station
    // stopped while loading it never leaves a file without its header that
    // every other station would stop at.
    // A file made because it was found missing is always loaded so: one that
    // another station made meanwhile stands, never emptied.
    if (making != Making::kRewrite || !FileOrFolderExists(name_)) {
        publishName_ = name_;
        publishOver_ = replace;
        name_ += ".~" + std::to_string(getpid());
    }
    recLen_ = recLen;
    slotSize_ = recLen + kIndexedSlotExtra;
    BlockSize = blockFactor;
    buffer_.assign(static_cast<std::size_t>(slotSize_), 0);
    scratch_.assign(static_cast<std::size_t>(slotSize_), 0);
    header_.RecLen = static_cast<std::uint16_t>(recLen);
    header_.BlockFactor = static_cast<std::uint16_t>(blockFactor);
    headerBuf_ = header;

    // Read and write, nobody else: the file is being loaded.
    const int savedMode = FileMode;
    FileMode = kOpenReadWrite | kShareExclusive;
    file_.InitCreate(name_, nullptr, static_cast<std::uint16_t>(slotSize_));
    FileMode = savedMode;
    if (file_.Status != 0) {
        FailOpen(file_.Status);
        return;
    }
    if (!WriteHeaderSlot()) {
        CloseNoUpdate();
        return;
    }
    headerDirty_ = true;
    exclusive_ = true;
    eofFlag_ = true;
}

void (*BeforeIndexedFileMadeForTest)(const std::string& name) = nullptr;

void TIndexedFile::InitOrCreate(std::string_view name, std::int32_t recLen,
                                std::int32_t blockFactor, void* header) {
    if (!FileOrFolderExists(name)) {
        if (BeforeIndexedFileMadeForTest != nullptr)
            BeforeIndexedFileMadeForTest(std::string(name));
        // Another station may make the file, and hold it open, between the
        // look and the making: no in-use test, and its file is not emptied.
        Rewrite(name, recLen, blockFactor, header, Making::kMissing);
        if (OK()) {
            InitNewFile();
            CloseIS();
        }
    }
    // Another station's in-use probe holds the file a moment: the open waits.
    file_.WaitForSharing = true;
    ResetIS(name, header);
    file_.WaitForSharing = false;
}

void TIndexedFile::CloseIS() {
    Begin(kIxOpCloseIS);
    if (IsOpen() && headerDirty_ && !WriteThrough) {
        if (indexedMode_) {
            for (std::int32_t k = 1; k <= LastEntry() && OK(); ++k)
                SetBlockCount((k - 1) * BlockSize + 1, Entries[static_cast<std::size_t>(k)].Count);
            if (!Entries.empty())
                header_.Block0Count = static_cast<std::uint16_t>(Entries[0].Count);
        }
        if (OK()) {
            bool took = Shared && !wholeLocked_ && LockSlot(0, true);
            CurrentOp = kIxOpCloseIS;
            if (OK()) WriteHeaderSlot();
            if (took) UnlockSlot(0);
        }
    }
    const bool wasOpen = IsOpen();
    ReleaseMemory();
    if (wasOpen) {
        file_.Close();
        if (file_.Status != 0 && OK()) Error(file_.Status);
    }
    PublishNewFile(wasOpen && OK());
}

void TIndexedFile::PublishNewFile(bool whole) {
    if (publishName_.empty()) return;
    const std::string passing = std::exchange(name_, std::exchange(publishName_, std::string()));
    if (whole) {
        // Never over a file another station created meanwhile (its file
        // stands and this one goes), unless this one is meant to replace it.
        const bool over = std::exchange(publishOver_, false);
        const int rc = over ? RenameFileOver(passing, name_) : MoveFile(passing, name_);
        if (rc == kNoError) return;
        if (over || rc != kErrorFileExists) Error(rc);
    }
    publishOver_ = false;
    DeleteFile(passing);
}

void TIndexedFile::ReleaseMemory() {
    TBlockIndex::Clear();
    buffer_.clear();
    scratch_.clear();
    window_.clear();
    pending_.clear();
    pendingFirst_ = 0;
    ForgetReads();
    bufferPos_ = -1;
    headerDirty_ = false;
    indexedMode_ = false;
    wholeLocked_ = false;
    exclusive_ = false;
    appended_.reset();
    verifiedTotal_ = -1;
}

void TIndexedFile::CloseNoUpdate() {
    ReleaseMemory();
    file_.CloseSilently();
    PublishNewFile(false);
}

void TIndexedFile::ReOpen() {
    if (!Start(kIxOpReOpen, Mode::kAny)) return;
    file_.Close();
    wholeLocked_ = false;
    ForgetReads();
    if (file_.Status == 0) file_.Init(name_, nullptr, static_cast<std::uint16_t>(slotSize_));
    if (file_.Status != 0) Error(file_.Status);
}

// --- block index access

void TIndexedFile::ReadBlockHead(std::int32_t entryNo, std::int32_t position, BlockEntry& entry) {
    entry.HeadPhys = position;
    entry.Key.clear();
    entry.Count = entryNo == 0 ? header_.Block0Count : 0;
    // Entry 0 holds the keys below physical record 1: no search compares
    // with its first key (SearchBlock, Locate and the block counts look at
    // entries 1 on), so its head is not read.
    if (entryNo == 0 || position == 0 || LastError != 0) return;
    // The heads of the ordered blocks lie at a fixed stride: where several
    // fit one read-ahead, a run of slots is read once and the next heads are
    // taken from it, not read one by one.
    const bool strided = BlockSize * slotSize_ <= kReadAheadBytes / 2;
    if (!FetchSlot(position, strided ? ScanAhead(position) : 1)) return;
    entry.Key.assign(KeyOfSlot(buffer_.data()));
    entry.Count = CountOf(buffer_.data());
}

std::int32_t TIndexedFile::NextOf(std::int32_t position) {
    if (!IsOpen() || !ValidPosition(position) || LastError != 0) return 0;
    if (!ReadSlotInto(position, buffer_.data())) return 0;
    bufferPos_ = position;
    eofFlag_ = position == header_.Tail;
    std::int32_t link = LinkOf(buffer_.data());
    // The tail's link leads nowhere; a link out of the file ends the walk too.
    if (eofFlag_ || !ValidPosition(link)) return 0;
    return link;
}

// --- keys

namespace {

int Ordered(int c) {
    return c < 0 ? -1 : c > 0 ? 1 : 0;
}

}  // namespace

bool TIndexedFile::CompareKeys(std::string_view key1, std::string_view key2,
                               KeyRelation relation) const {
    int c = 0;
    switch (CompareMode) {
        case kCompareRadix40:
            c = Ordered(UnpackRadix40(key1).compare(UnpackRadix40(key2)));
            break;
        case kCompareCzech:
            c = Ordered(CompareCz(key1, key2, InputCodePage));
            break;
        default:
            c = Ordered(key1.compare(key2));
            break;
    }
    switch (relation) {
        case kKeyLess:
            return c < 0;
        case kKeyLessEqual:
            return c <= 0;
        case kKeyGreater:
            return c > 0;
        case kKeyGreaterEqual:
            return c >= 0;
        case kKeyEqual:
            return c == 0;
    }
    return false;
}

std::int32_t TIndexedFile::SearchBlock(std::string_view key) const {
    std::int32_t lo = 0;
    std::int32_t hi = LastEntry();
    if (hi < 0) return 0;
    while (lo + 1 < hi) {
        std::int32_t mid = (lo + hi) / 2;
        if (CompareKeys(Entries[static_cast<std::size_t>(mid)].Key, key, kKeyLessEqual)) {
            lo = mid;
        } else {
            hi = mid;
        }
    }
    return CompareKeys(key, Entries[static_cast<std::size_t>(hi)].Key, kKeyGreaterEqual) ? hi : lo;
}

// --- reading

bool TIndexedFile::First() {
    if (!Start(kIxOpBofSE, Mode::kAny)) return true;
    if (Shared && !wholeLocked_ && (readScopes_ == 0 || !headerFresh_)) ForgetReads();
    if (!FreshHeader() || !RepairAsReader()) return true;
    CurPos = header_.Head;
    chainReads_ = 0;
    eofFlag_ = header_.Head == 0;
    return header_.Head == 0;
}

bool TIndexedFile::ReadNext() {
    if (!Start(kIxOpReadSE, Mode::kAny)) return false;
    if (eofFlag_) {
        Error(kIxReadPastEnd);
        return false;
    }
    lastPos_ = CurPos;
    return ReadChainSlot(true);
}

void TIndexedFile::ReadSE(void* record) {
    if (ReadNext()) std::memmove(record, buffer_.data(), static_cast<std::size_t>(recLen_));
}

const std::uint8_t* TIndexedFile::ReadAheadChainSlot() const {
    // What ReadChainSlot would take from the window without a read, a header
    // look or an error of its checks.
    if (eofFlag_ || !ValidPosition(CurPos) || chainReads_ + 1 > header_.Total + 1) return nullptr;
    return BlockSlot(CurPos);
}

std::int32_t TIndexedFile::ReadSERun(void* records, std::int32_t count, std::size_t stride) {
    auto* into = static_cast<std::uint8_t*>(records);
    const auto data = static_cast<std::size_t>(recLen_);
    const std::uint8_t* taken = nullptr;  // the slot read last from the window, not yet in Buffer
    const auto keepInBuffer = [&] {
        if (taken == nullptr) return;
        std::memcpy(buffer_.data(), taken, static_cast<std::size_t>(slotSize_));
        bufferPos_ = lastPos_;
        taken = nullptr;
    };
    std::int32_t n = 0;
    for (; n < count; ++n, into += stride) {
        if (n > 0 && eofFlag_) break;
        const std::uint8_t* slot = n > 0 ? ReadAheadChainSlot() : nullptr;
        if (slot == nullptr) {
            keepInBuffer();
            if (!ReadNext()) break;
            std::memmove(into, buffer_.data(), data);
            continue;
        }
        lastPos_ = CurPos;
        ++chainReads_;
        filePos_ = CurPos + 1;
        eofFlag_ = CurPos == header_.Tail;
        CurPos = LinkOf(slot);
        std::memcpy(into, slot, data);
        taken = slot;
    }
    keepInBuffer();
    return n;
}

bool TIndexedFile::ReadSEKey(std::string& key, std::int32_t maxLength) {
    key.clear();
    if (!ReadNext()) return false;
    std::string_view k = KeyOfSlot(buffer_.data());
    key.assign(k.substr(0, static_cast<std::size_t>(std::max(0, maxLength))));
    return IsActive(buffer_.data());
}

void TIndexedFile::ReadPhys(std::int32_t position, void* record) {
    if (!Start(kIxOpReadBuf, Mode::kAny) || position == 0) return;
    if (!ValidPosition(position)) {
        Error(kIxOutsideFile);
        return;
    }
    if (!ReadSlotInto(position, buffer_.data())) return;
    bufferPos_ = position;
    lastPos_ = position;
    chainReads_ = 0;
    eofFlag_ = position == header_.Tail;
    CurPos = LinkOf(buffer_.data());
    std::memmove(record, buffer_.data(), static_cast<std::size_t>(recLen_));
}

const std::uint8_t* TIndexedFile::BlockSlot(std::int32_t position) const {
    if (windowCount_ <= 0 || position < windowFirst_ || position >= windowFirst_ + windowCount_)
        return nullptr;
    return window_.data() +
           static_cast<std::size_t>(position - windowFirst_) * static_cast<std::size_t>(slotSize_);
}

bool TIndexedFile::CatchUpAppended() {
    const std::int32_t sorted = header_.SortedCount;
    const std::int32_t total = header_.Total;
    if (!appended_ || appended_->sorted != sorted || appended_->compareMode != CompareMode ||
        appended_->to > total)
        appended_ = std::make_unique<AppendedIndex>(this, sorted, CompareMode);
    AppendedIndex& index = *appended_;
    index.readFrom = 0;
    if (index.to >= total) return true;
    index.readFrom = index.to + 1;
    const auto slot = static_cast<std::size_t>(slotSize_);
    const std::int32_t perRead = std::max(1, kReadAheadBytes / slotSize_);
    // The slots are read into the window, where they stay as read after the
    // header that counts them: the search that caught up finds its record
    // there, and so do the later searches of a read scope.
    // The keys of all the reads are taken into the index in one batch, also
    // those read before a read fails: the index holds the slots up to `to`.
    windowCount_ = 0;
    bool ok = true;
    while (ok && index.to < total) {
        const std::int32_t first = index.to + 1;
        const std::int32_t count = std::min(perRead, total - index.to);
        const std::size_t bytes = static_cast<std::size_t>(count) * slot;
        if (window_.size() < bytes) ResizeSlots(window_, bytes);
        std::size_t got = 0;
        ok = ReadBytes(static_cast<std::int64_t>(first) * slotSize_, window_.data(), bytes, &got);
        if (ok && got < bytes) {
            CurrentOp = kIxOpReadBuf;
            Error(kErrorDiskRead);
            ok = false;
        }
        if (!ok) break;
        for (std::int32_t i = 0; i < count; ++i)
            index.keys.Stage(KeyOfSlot(window_.data() + static_cast<std::size_t>(i) * slot),
                             first + i);
        index.to += count;
        windowFirst_ = first;
        windowCount_ = count;
    }
    index.keys.Settle();
    return ok;
}

std::int32_t TIndexedFile::AppendedBelow(std::string_view key) const {
    return appended_ ? static_cast<std::int32_t>(appended_->keys.Below(key)) : 0;
}

bool TIndexedFile::Locate(std::string_view key, Place& place) {
    place = {};
    if (!CatchUpAppended()) return false;
    place.block = SearchBlock(key);

    // The ordered part: the records of one block lie physically in key order
    // and are read in one go; a binary search finds the key among them.
    std::int32_t sortedLess = 0;  // the last ordered record below the key
    std::int32_t sortedBefore = 0;
    if (place.block >= 1) {
        const std::int32_t first = (place.block - 1) * BlockSize + 1;
        const std::int32_t last =
            std::min<std::int32_t>(place.block * BlockSize, header_.SortedCount);
        if (first <= last) {
            if (BlockSlot(first) == nullptr || BlockSlot(last) == nullptr) {
                // Read into the window even when the block holds one record.
                windowCount_ = 0;
                if (!FetchSlot(first, std::max(2, last - first + 1))) return false;
                if (BlockSlot(last) == nullptr) {
                    Error(kIxBadStructure);
                    return false;
                }
            }
            std::int32_t lo = 0;
            std::int32_t hi = last - first + 1;
            while (lo < hi) {  // the number of records of the block below the key
                const std::int32_t mid = (lo + hi) / 2;
                if (CompareKeys(KeyOfSlot(BlockSlot(first + mid)), key, kKeyLess)) {
                    lo = mid + 1;
                } else {
                    hi = mid;
                }
            }
            sortedBefore = lo;
            sortedLess = first + lo - 1;
            if (first + lo <= last && CompareKeys(KeyOfSlot(BlockSlot(first + lo)), key, kKeyEqual))
                place.found = first + lo;
        }
    }

    // The appended part. The key texts live in buffers of the file, so that
    // a search allocates nothing once they have grown (the stock lists search
    // once a line); PassInsertedBelow compares with the searched one.
    locateKeys_[0].assign(key);
    const AppendedKeyIndex::Around near = appended_->keys.Near(key);
    if (place.found == 0 && near.next.slot != 0 && CompareKeys(near.next.text, key, kKeyEqual))
        place.found = near.next.slot;
    place.steps = sortedBefore + static_cast<std::int32_t>(near.below);
    if (place.block >= 1)
        place.steps -= AppendedBelow(Entries[static_cast<std::size_t>(place.block)].Key);

    // The predecessor: the higher of the two candidates.
    const std::int32_t appendedLess = near.previous.slot;
    if (sortedLess == 0 || appendedLess == 0) {
        place.predecessor = sortedLess != 0 ? sortedLess : appendedLess;
        return true;
    }
    std::string& sortedKey = locateKeys_[1];
    sortedKey.clear();
    if (const std::uint8_t* slot = BlockSlot(sortedLess)) {
        sortedKey.assign(KeyOfSlot(slot));
    } else {
        // The last record of the block before: read on its own.
        if (!ReadSlotInto(sortedLess, buffer_.data())) return false;
        bufferPos_ = sortedLess;
        sortedKey.assign(KeyOfSlot(buffer_.data()));
    }
    place.predecessor =
        CompareKeys(sortedKey, near.previous.text, kKeyLess) ? appendedLess : sortedLess;
    return true;
}

void TIndexedFile::ReadIS(void* record, bool& found) {
    found = false;
    if (!Start(kIxOpReadIS, Mode::kIndexed)) return;
    lastPos_ = 0;
    FoundBlock = 0;
    Steps = 0;
    chainReads_ = 0;  // a keyed search starts a new walk for ReadSE
    // Other stations may have added records: the header and the records are
    // read afresh, unless this station holds the update lock since it read
    // them or a read scope read them (the slots never before the header).
    if (Shared && !wholeLocked_ && (readScopes_ == 0 || !headerFresh_)) ForgetReads();
    if (Shared && (!FreshHeader() || !RepairAsReader())) return;
    if (header_.Head == 0) {
        eofFlag_ = true;
        return;
    }
    Place place;
    if (!Locate(RecordKey(record, recLen_), place)) return;
    FoundBlock = place.block;
    Steps = place.steps;
    const std::int32_t at = place.found != 0 ? place.found : place.predecessor;
    if (at == 0) {  // the key comes first
        CurPos = header_.Head;
        eofFlag_ = false;
        return;
    }
    if (!FetchScopeSlots(at) || !FetchSlot(at, 1)) return;
    lastPos_ = at;
    eofFlag_ = at == header_.Tail;
    // After a miss CurPos is where a walk would have stopped: the next
    // record, or the tail.
    CurPos = place.found == 0 && eofFlag_ ? at : LinkOf(buffer_.data());
    if (place.found != 0) {
        found = true;
        std::memmove(record, buffer_.data(), static_cast<std::size_t>(recLen_));
    } else if (!eofFlag_ && CurPos > header_.Total && !PassInsertedBelow()) {
        return;
    }
    if (CurPos == 0) CurPos = header_.Head;
}

bool TIndexedFile::FetchScopeSlots(std::int32_t position) {
    if (readScopes_ == 0 || BlockSlot(position) != nullptr) return true;
    // The slots of a fixed stretch of the file around it, into the window.
    const std::int32_t stretch = std::max(1, kScopeStretchBytes / slotSize_);
    const std::int32_t first = (position - 1) / stretch * stretch + 1;
    windowCount_ = 0;
    return FetchSlot(first, std::max(2, stretch));
}

bool TIndexedFile::PassInsertedBelow() {
    // The predecessor was the last key below the one searched among the
    // records the search counted. Another station may have linked records to
    // it since, all of them beyond that count: those that still lie below the
    // key become the predecessor, so that the walk begins above the key.
    const std::string& key = locateKeys_[0];
    const std::int32_t counted = header_.Total;
    for (std::int32_t steps = 0; CurPos > counted; ++steps) {
        if (CurPos > header_.Total && !ReadHeaderWords()) return false;
        if (!ValidPosition(CurPos) || steps > header_.Total) {
            Error(kIxBadStructure);
            return false;
        }
        if (!ReadSlotInto(CurPos, scratch_.data())) return false;
        if (!CompareKeys(KeyOfSlot(scratch_.data()), key, kKeyLess)) break;
        std::memcpy(buffer_.data(), scratch_.data(), scratch_.size());
        bufferPos_ = lastPos_ = CurPos;
        eofFlag_ = CurPos == header_.Tail;
        if (eofFlag_) break;  // the walk stops there
        CurPos = LinkOf(buffer_.data());
    }
    return true;
}

bool TIndexedFile::KeyFound(std::string_view key) {
    std::vector<std::uint8_t> probe(static_cast<std::size_t>(std::max(recLen_, 1)), 0);
    SetRecordKey(probe.data(), recLen_, key);
    bool found = false;
    ReadIS(probe.data(), found);
    LastFoundActive = found && IsActive(probe.data());
    return found;
}

bool TIndexedFile::KeyActive(std::string_view key) {
    return KeyFound(key) && LastFoundActive;
}

void TIndexedFile::ReadInd(std::int32_t logical, void* record) {
    if (!Start(kIxOpReadInd, Mode::kIndexed)) return;
    if (Shared && (!FreshHeader() || !RepairAsReader())) return;
    if (logical < 0 || logical >= header_.Total) {
        Error(kIxOutsideFile);
        return;
    }
    std::int32_t position = LogicalToPhysical(logical);
    if (LastError != 0) return;
    if (position == 0) {
        // Beyond what this station's block index counts (inserts of others).
        Error(kIxOutsideFile);
        return;
    }
    CurPos = position;
    lastPos_ = position;
    chainReads_ = 0;
    if (!ReadChainSlot(false)) return;
    std::memmove(record, buffer_.data(), static_cast<std::size_t>(recLen_));
}

std::int32_t TIndexedFile::FoundLogicalNo() const {
    if (FoundBlock < 0 || FoundBlock > LastEntry()) return Steps;
    return Entries[static_cast<std::size_t>(FoundBlock)].FirstLogical + Steps;
}

std::int32_t TIndexedFile::FilePos() {
    Start(kIxOpFilePos, Mode::kAny);
    return filePos_;
}

// --- writing

void TIndexedFile::WriteSE(const void* record) {
    if (Start(kIxOpWriteSE, Mode::kSequential)) LoadRecord(record);
}

void TIndexedFile::WriteSERun(const void* records, std::int32_t count, std::size_t stride) {
    if (!Start(kIxOpWriteSE, Mode::kSequential)) return;
    const auto* from = static_cast<const std::uint8_t*>(records);
    for (std::int32_t n = 0; n < count; ++n, from += stride)
        if (!LoadRecord(from)) return;
}

bool TIndexedFile::LoadRecord(const void* record) {
    if (header_.Total + 1 > kIndexedMaxRecords) {
        Error(kIxFileTooBig);
        return false;
    }
    if (CurPos == 0) CurPos = 1;
    ++header_.Tail;
    ++header_.SortedCount;
    ++header_.Total;
    ++CurPos;
    const auto count =
        static_cast<std::int16_t>((header_.Total - 1) % BlockSize == 0 ? BlockSize : 0);
    const auto link = static_cast<std::uint16_t>(CurPos);
    if (header_.Head == 0) header_.Head = 1;
    headerDirty_ = true;
    const auto* data = static_cast<const std::uint8_t*>(record);
    if (!exclusive_) {
        std::uint8_t* slot = scratch_.data();
        std::memcpy(slot, data, static_cast<std::size_t>(recLen_));
        PutCount(slot, count);
        PutLink(slot, link);
        return WriteSlot(header_.Total, slot);
    }
    // Nobody else may open the file while it is loaded: the slots go in
    // batches, each made in its place there.
    if (pendingFirst_ == 0) {
        pendingFirst_ = header_.Total;
        // The batch is taken whole in one buffer rather than grown slot by slot.
        const auto batch = static_cast<std::size_t>(kReadAheadBytes + slotSize_);
        if (pending_.size() < batch) ResizeSlots(pending_, batch);
    }
    const auto used = static_cast<std::size_t>(header_.Total - pendingFirst_) *
                      static_cast<std::size_t>(slotSize_);
    std::uint8_t* slot = pending_.data() + used;
    std::memcpy(slot, data, static_cast<std::size_t>(recLen_));
    PutCount(slot, count);
    PutLink(slot, link);
    filePos_ = header_.Total + 1;
    if (used + static_cast<std::size_t>(slotSize_) >= static_cast<std::size_t>(kReadAheadBytes))
        return FlushPending();
    return true;
}

bool TIndexedFile::RewriteRecord(std::int32_t position, const void* record) {
    if (!ValidPosition(position)) {
        Error(kIxBadStructure);
        return false;
    }
    // Only the record's data: its link and block count stay as the file holds
    // them, even when what this station read of them is old.
    const auto data = static_cast<std::size_t>(recLen_);
    std::memmove(scratch_.data(), record, data);
    std::uint8_t* cached = const_cast<std::uint8_t*>(BlockSlot(position));
    const std::int32_t count = windowCount_;
    windowCount_ = 0;
    if (!WriteBytes(static_cast<std::int64_t>(position) * slotSize_, scratch_.data(), data))
        return false;
    windowCount_ = count;
    if (cached != nullptr) std::memcpy(cached, scratch_.data(), data);
    if (bufferPos_ == position) std::memcpy(buffer_.data(), scratch_.data(), data);
    filePos_ = position + 1;
    return true;
}

std::int32_t TIndexedFile::ExpectedBlockCount(std::int32_t block) {
    const std::int32_t first = (block - 1) * BlockSize + 1;
    const std::int32_t ordered =
        std::max(0, std::min<std::int32_t>(block * BlockSize, header_.SortedCount) - first + 1);
    const std::int32_t upTo =
        block < LastEntry() ? AppendedBelow(Entries[static_cast<std::size_t>(block + 1)].Key)
                            : static_cast<std::int32_t>(appended_ ? appended_->keys.Size() : 0);
    const std::int32_t appended =
        upTo - AppendedBelow(Entries[static_cast<std::size_t>(block)].Key);
    // A sequential load gives every block head, the last one too, a whole block.
    const std::int32_t whole = block == LastEntry() ? block * BlockSize - header_.SortedCount : 0;
    return ordered + appended + std::max(0, whole);
}

bool TIndexedFile::RepairLastInsert() {
    if (!indexedMode_ || header_.Total == verifiedTotal_) return true;
    if (!CatchUpAppended()) return false;
    const auto size = static_cast<std::size_t>(slotSize_);
    std::vector<std::uint8_t> last(size), before(size);
    // The look without the lock takes the records the catch-up has just read
    // (after the header it checks) from the window instead of reading them
    // again; what it finds wrong is looked at again under the lock, afresh.
    const std::int32_t readNow = checkOnly_ ? appended_->readFrom : 0;
    const auto readSlot = [&](std::int32_t position, std::uint8_t* into) {
        if (readNow != 0 && position >= readNow) {
            if (const std::uint8_t* slot = BlockSlot(position)) {
                std::memcpy(into, slot, size);
                return true;
            }
        }
        return ReadSlotInto(position, into);
    };
    bool adopted = false;
    for (;;) {
        const std::int32_t position = header_.Total;
        if (position > header_.SortedCount) {
            // The last record: is the chain through it, is its block counted?
            if (!readSlot(position, last.data())) return false;
            const std::string key(KeyOfSlot(last.data()));
            Place place;
            if (!Locate(key, place)) return false;
            if (place.found != position) {  // its key twice in the file
                Error(kIxBadStructure);
                return false;
            }
            const std::int32_t predecessor = place.predecessor;
            if (predecessor == 0) {
                if (header_.Head != position) {
                    if (!Mend()) return true;
                    PutLink(last.data(), header_.Head == 0 ? kIndexedNoLink : header_.Head);
                    if (header_.Head == 0) header_.Tail = static_cast<std::uint16_t>(position);
                    header_.Head = static_cast<std::uint16_t>(position);
                    if (!WriteSlot(position, last.data()) || !WriteHeaderWords()) return false;
                }
            } else {
                if (!readSlot(predecessor, before.data())) return false;
                if (predecessor == header_.Tail) {
                    // Linked behind the tail, not yet the tail.
                    if (!Mend()) return true;
                    PutLink(before.data(), static_cast<std::uint16_t>(position));
                    header_.Tail = static_cast<std::uint16_t>(position);
                    if (!WriteSlot(predecessor, before.data()) || !WriteHeaderWords()) return false;
                } else if (LinkOf(before.data()) != position) {
                    // Counted, not linked: the link the insert did not write.
                    if (!Mend()) return true;
                    if (LinkOf(last.data()) != LinkOf(before.data())) {
                        PutLink(last.data(), LinkOf(before.data()));
                        if (!WriteSlot(position, last.data())) return false;
                    }
                    PutLink(before.data(), static_cast<std::uint16_t>(position));
                    if (!WriteSlot(predecessor, before.data())) return false;
                }
            }
            if (place.block >= 1) {
                const std::int32_t head = (place.block - 1) * BlockSize + 1;
                const std::int32_t expected = ExpectedBlockCount(place.block);
                if (!ReadSlotInto(head, before.data())) return false;
                if (CountOf(before.data()) != expected) {
                    if (!Mend()) return true;
                    SetBlockCount(head, expected);
                    if (!OK()) return false;
                }
            } else {
                const std::int32_t expected =
                    LastEntry() >= 1 ? AppendedBelow(Entries[1].Key)
                                     : static_cast<std::int32_t>(appended_->keys.Size());
                if (header_.Block0Count != expected) {
                    if (!Mend()) return true;
                    header_.Block0Count = static_cast<std::uint16_t>(expected);
                    if (!WriteHeaderWords()) return false;
                }
            }
        }

        // A slot beyond Total: an insert that stopped before it counted its
        // record (cut off), or one of an older program that linked it first
        // (taken in).
        std::int64_t bytes = 0;
        if (int rc = file_.File().handle.Size(&bytes)) {
            Error(rc);
            return false;
        }
        const std::int32_t next = header_.Total + 1;
        if (bytes < static_cast<std::int64_t>(next + 1) * slotSize_ || next > kIndexedMaxRecords) {
            if (bytes > static_cast<std::int64_t>(next) * slotSize_) {
                if (!Mend()) return true;
                file_.File().handle.Truncate(static_cast<std::int64_t>(next) * slotSize_);
            }
            break;
        }
        // The slot is cut off or taken in: a write either way.
        if (!Mend()) return true;
        std::size_t got = 0;
        if (!ReadBytes(static_cast<std::int64_t>(next) * slotSize_, last.data(), size, &got))
            return false;
        Place place;
        if (!Locate(KeyOfSlot(last.data()), place)) return false;
        bool reached = false;
        if (!adopted && place.found == 0 && place.predecessor != 0) {
            // A middle record its predecessor links, or one behind the tail
            // that the tail's link reaches (an insert that died before it
            // counted its record, after linking it): taken in.
            if (!ReadSlotInto(place.predecessor, before.data())) return false;
            reached = LinkOf(before.data()) == next;
        }
        if (!reached) {
            if (int rc =
                    file_.File().handle.Truncate(static_cast<std::int64_t>(next) * slotSize_)) {
                Error(rc);
                return false;
            }
            break;
        }
        header_.Total = static_cast<std::uint16_t>(next);
        if (place.predecessor == header_.Tail) header_.Tail = static_cast<std::uint16_t>(next);
        if (!WriteHeaderWords() || !CatchUpAppended()) return false;
        adopted = true;
    }
    verifiedTotal_ = header_.Total;
    return true;
}

bool TIndexedFile::RepairAsReader() {
    if (!Shared || wholeLocked_ || !indexedMode_ || header_.Total == verifiedTotal_) return true;
    // The header disagrees with what this station verified: an insert of
    // another station, or one that died half-way. The header was read after
    // any station holding the update lock let go (a read waits it out), and
    // every write an insert still owes shows in what the repair looks at: a
    // slot beyond Total, the last record's link from its predecessor or its
    // block's count. So the look is taken first without the lock; only when
    // it finds something to set right (or meets a later insert half-way) is
    // it taken again under the lock, where the insert is either complete or
    // dead, and what it left is set right.
    checkOnly_ = true;
    wouldMend_ = false;
    bool ok = RepairLastInsert();
    checkOnly_ = false;
    if (!ok || !wouldMend_) return ok;
    if (!LockSlot(0, true)) return false;
    ForgetReads();
    repaired_ = false;
    ok = ReadHeaderWords() && RepairLastInsert();
    // Block counts that the repair set right change the logical numbers.
    if (ok && repaired_) {
        ok = Build(header_.SortedCount, header_.Head) && LastError == 0;
        if (!ok && LastError == 0) Error(kIxNoMemory);
    }
    UnlockSlot(0);
    return ok;
}

bool TIndexedFile::Mend() {
    if (checkOnly_) {
        wouldMend_ = true;
        return false;
    }
    repaired_ = true;
    return true;
}

bool TIndexedFile::InsertRecord(const void* record) {
    // Everything is decided from what the file holds now, under the update lock.
    const bool took = Shared && !wholeLocked_;
    if (took && !LockSlot(0, true)) return false;
    std::vector<std::uint8_t> slot(static_cast<std::size_t>(slotSize_), 0);
    std::memcpy(slot.data(), record, static_cast<std::size_t>(recLen_));
    const std::string key(KeyOfSlot(slot.data()));
    Place place;
    bool ok = FreshHeader() && RepairLastInsert() && Locate(key, place);
    if (ok && place.found != 0) {
        // Another station stored the key since this one looked: stored over it.
        ok = RewriteRecord(place.found, slot.data());
        lastPos_ = place.found;
        if (took) UnlockSlot(0);
        return ok;
    }
    if (ok && header_.Total + 1 > kIndexedMaxRecords) {
        Error(kIxFileTooBig);
        ok = false;
    }
    const auto position = static_cast<std::int32_t>(header_.Total + 1);
    const std::int32_t predecessor = place.predecessor;
    const bool atTail = predecessor != 0 && predecessor == header_.Tail;
    FoundBlock = place.block;
    if (ok) {
        PutCount(slot.data(), 0);
        if (predecessor == 0) {
            PutLink(slot.data(), header_.Head == 0 ? kIndexedNoLink : std::uint16_t{header_.Head});
        } else if (FetchSlot(predecessor, 1)) {
            PutLink(slot.data(), LinkOf(buffer_.data()));
        } else {
            ok = false;
        }
    }
    IndexedFileHeader next = header_;
    next.Total = static_cast<std::uint16_t>(position);
    if (place.block == 0) ++next.Block0Count;
    if (predecessor == 0) {
        if (header_.Head == 0) next.Tail = static_cast<std::uint16_t>(position);
        next.Head = static_cast<std::uint16_t>(position);
    }
    if (atTail) next.Tail = static_cast<std::uint16_t>(position);

    // The order of the writes keeps the file whole after each of them:
    // 1. the record, beyond Total: no link leads to it, the next insert
    //    would write over it;
    // 2. at the tail, the tail's link to it: a tail's link is never followed;
    // 3. the header counts it (and makes it the head or the tail);
    // 4. in the middle, the predecessor's link to it (a record counted but
    //    not yet linked is linked by the next update's repair);
    // 5. its block's count (set right by the repair when missing).
    if (ok) ok = WriteSlot(position, slot.data());
    if (ok && atTail) {
        PutLink(buffer_.data(), static_cast<std::uint16_t>(position));
        ok = WriteSlot(predecessor, buffer_.data());
    }
    if (ok) {
        header_ = next;
        if (WriteThrough) {
            ok = WriteHeaderWords();
        } else {
            headerDirty_ = true;
        }
    }
    if (ok && predecessor != 0 && !atTail) {
        PutLink(buffer_.data(), static_cast<std::uint16_t>(position));
        ok = WriteSlot(predecessor, buffer_.data());
    }
    if (ok) {
        NoteInsert(place.block);
        if (predecessor == 0 && !Entries.empty()) Entries[0].HeadPhys = position;  // the new head
        if (appended_ && appended_->to == position - 1) {
            appended_->keys.Add(key, position);
            appended_->to = position;
        }
        lastPos_ = position;
        std::memcpy(buffer_.data(), slot.data(), slot.size());
        bufferPos_ = position;
    }
    if (ok && WriteThrough && place.block != 0) {
        IncBlockCount(place.block);
        ok = OK();
    }
    if (ok && WriteThrough) verifiedTotal_ = position;
    if (!ok) {
        // What this station holds in memory may be ahead of the file.
        ForgetReads();
        verifiedTotal_ = -1;
    }
    ClearPosCache();
    if (took) UnlockSlot(0);
    return ok;
}

void TIndexedFile::WriteIS(const void* record, bool found) {
    if (!Start(kIxOpWriteIS, Mode::kIndexed)) return;
    if (found) {
        RewriteRecord(lastPos_, record);
    } else {
        InsertRecord(record);
    }
}

void TIndexedFile::Store(const void* record, bool found) {
    WriteIS(record, found);
}

void TIndexedFile::InsertOrUpdate(void* record) {
    bool found = KeyFound(RecordKey(record, recLen_));
    if (OK()) Store(record, found);
}

void TIndexedFile::Delete(void* record) {
    bool found = false;
    ReadIS(record, found);
    if (!OK() || !found) return;
    SetActive(record, false);
    SetLocked(record, false);
    Store(record, true);
}

bool TIndexedFile::TryLockRecord(void* record, bool& found) {
    found = false;
    const bool took = Shared && !wholeLocked_;
    LockWhole();
    bool success = true;
    if (OK()) ReadIS(record, found);
    if (OK() && found) {
        if (IsLocked(record)) {
            success = false;
        } else {
            SetLocked(record, true);
            Store(record, true);
        }
    }
    if (took) UnlockSlot(0);
    return success;
}

void TIndexedFile::StoreUnlocked(void* record) {
    if (!KeyFound(RecordKey(record, recLen_)) || !LastFoundActive) return;
    SetLocked(record, false);
    Store(record, true);
}

void TIndexedFile::ReleaseRecord(void* record) {
    const bool took = Shared && !wholeLocked_;
    LockWhole();
    if (OK()) StoreUnlocked(record);
    if (took) UnlockSlot(0);
}

void TIndexedFile::ReleaseCurrent() {
    if (!IsOpen()) return;
    const bool took = Shared && !wholeLocked_;
    LockWhole();
    // The search fills Buffer with what the file holds now; that is stored.
    const std::string key(KeyOfSlot(buffer_.data()));
    if (OK() && KeyFound(key) && LastFoundActive) {
        SetLocked(buffer_.data(), false);
        Store(buffer_.data(), true);
    }
    if (took) UnlockSlot(0);
}

void TIndexedFile::UpdateLast(const void* record) {
    if (!Start(kIxOpWriteIS, Mode::kAny)) return;
    RewriteRecord(lastPos_, record);
}

void TIndexedFile::UpdateLastBuf() {
    if (buffer_.empty()) {
        Start(kIxOpWriteIS, Mode::kAny);
        return;
    }
    UpdateLast(buffer_.data());
}

void TIndexedFile::SetLockedBuf(bool locked) {
    if (!buffer_.empty()) SetLocked(buffer_.data(), locked);
}

bool TIndexedFile::IsLockedBuf() {
    return !buffer_.empty() && IsLocked(buffer_.data());
}

// --- locking

bool TIndexedFile::LockSlot(std::int32_t record, bool wait) {
    if (!IsOpen()) {
        Error(kIxNotOpen);
        return false;
    }
    if (record == 0 && wholeLocked_) return true;
    const auto position =
        static_cast<std::uint64_t>(record) * static_cast<std::uint64_t>(slotSize_);
    const auto length = static_cast<std::uint64_t>(slotSize_);
    FileHandle& handle = file_.File().handle;
    bool shown = false;
    int rc = kNoError;
    if (wait) {
        // Waited for in the kernel's queue, so that a station that waits gets
        // the lock as soon as its holder lets go, however busy the others
        // are; every LockRetryDelay the hint is shown again.
        const std::string hint = LockWaitHint(name_, record);
        rc = handle.LockWaiting(position, length, std::max(LockRetryDelay, 10), [&] {
            NotifyLockWait(hint, kLockWaitShow);
            shown = true;
            return true;
        });
    } else {
        rc = handle.Lock(position, length);
        if (rc == kErrorLockViolation) NotifyLockWait(LockWaitHint(name_, record), kLockWaitShow);
    }
    if (shown) NotifyLockWait({}, kLockWaitClear);
    if (rc == kNoError) {
        if (record == 0) {
            wholeLocked_ = true;
            ForgetReads();  // what was read before may have changed since
        }
        return true;
    }
    if (rc != kErrorLockViolation) Error(rc);
    return false;
}

void TIndexedFile::UnlockSlot(std::int32_t record) {
    if (!IsOpen()) return;
    if (record == 0 && !wholeLocked_) return;
    file_.File().handle.Unlock(
        static_cast<std::uint64_t>(record) * static_cast<std::uint64_t>(slotSize_),
        static_cast<std::uint64_t>(slotSize_));
    if (record == 0) {
        wholeLocked_ = false;
        ForgetReads();
    }
}

bool TIndexedFile::Lock(std::int32_t record, bool wait) {
    Begin(kIxOpLock);
    return LockSlot(record, wait);
}

void TIndexedFile::UnlockRec(std::int32_t record) {
    Begin(kIxOpUnlock);
    UnlockSlot(record);
}

void TIndexedFile::LockWhole() {
    if (Shared) Lock(0, true);
}

void TIndexedFile::UnlockWhole() {
    if (wholeLocked_) UnlockRec(0);
}

void TIndexedFile::BeginReadScope() {
    // The scope's first read takes the header and its block afresh.
    if (readScopes_++ == 0 && !wholeLocked_) ForgetReads();
}

void TIndexedFile::EndReadScope() {
    if (readScopes_ > 0 && --readScopes_ == 0 && !wholeLocked_) ForgetReads();
}

void TIndexedFile::SetBlockCount(std::int32_t record, std::int32_t value) {
    if (!ValidPosition(record)) {
        Error(kIxBadStructure);
        return;
    }
    // The update lock keeps every other writer of the counts away already.
    const bool lockSlot = Shared && !wholeLocked_;
    if (lockSlot && !LockSlot(record, true)) return;
    std::uint8_t* slot = scratch_.data();
    const auto size = static_cast<std::size_t>(slotSize_);
    const bool known = (wholeLocked_ || !Shared) && windowCount_ > 0 && record >= windowFirst_ &&
                       record < windowFirst_ + windowCount_;
    if (known)
        std::memcpy(slot, window_.data() + static_cast<std::size_t>(record - windowFirst_) * size,
                    size);
    if (known || ReadSlotInto(record, slot)) {
        std::int32_t count = value < 0 ? CountOf(slot) + 1 : value;
        PutCount(slot, static_cast<std::int16_t>(count));
        // Only the count: the record and its link stay as the file holds them.
        std::uint8_t* cached = const_cast<std::uint8_t*>(BlockSlot(record));
        const std::int32_t windowSlots = windowCount_;
        windowCount_ = 0;
        if (WriteBytes(static_cast<std::int64_t>(record) * slotSize_ + recLen_ + 2,
                       slot + recLen_ + 2, 2)) {
            windowCount_ = windowSlots;
            if (cached != nullptr) std::memcpy(cached + recLen_ + 2, slot + recLen_ + 2, 2);
            if (bufferPos_ == record)
                std::memcpy(buffer_.data() + recLen_ + 2, slot + recLen_ + 2, 2);
            filePos_ = record + 1;
        }
    }
    if (lockSlot) UnlockSlot(record);
}

void TIndexedFile::IncBlockCount(std::int32_t block) {
    SetBlockCount((block - 1) * BlockSize + 1, -1);
}

// --- reorganisation

void TIndexedFile::Reorganize(std::int32_t newRecLen) {
    if (!Start(0, Mode::kIndexed)) return;
    if (newRecLen < kIndexedMinRecLen) {
        Error(kIxShortRecord);
        return;
    }
    const bool took = Shared && !wholeLocked_;
    LockWhole();
    if (!OK()) return;
    First();
    Progress(-1);
    newRecLen_ = newRecLen;
    const auto room = static_cast<std::size_t>(std::max(recLen_, newRecLen) + kIndexedSlotExtra);
    std::vector<std::uint8_t> newHeader(room, 0), oldRecord(room, 0), newRecord(room, 0);
    // The owner's header fields travel with the records.
    std::size_t got = 0;
    if (OK() && ReadBytes(0, oldRecord.data(), static_cast<std::size_t>(slotSize_), &got)) {
        std::size_t own = static_cast<std::size_t>(std::min(recLen_, newRecLen));
        if (got >= own && own > kIndexedHeaderSize)
            std::memcpy(newHeader.data() + kIndexedHeaderSize,
                        oldRecord.data() + kIndexedHeaderSize, own - kIndexedHeaderSize);
    }
    const std::string workName = WorkNameReplacingLast3(name_);
    TIndexedFile work;
    if (OK()) {
        work.InitRewrite(workName, newRecLen, BlockSize, newHeader.data());
        if (!work.OK()) Error(work.LastError);
    }
    // Every record of the file is found physically, not through the chain,
    // so that one the chain does not reach (a damaged link) is kept too; they
    // go over in key order. A key met twice is resolved by the live marks:
    // two live records of one key cannot be, and the file is refused. The
    // whole slots beyond Total are read too: a header that counts too few
    // (damage, or an insert that died before it counted its record) never
    // makes a live record disappear.
    std::int64_t bytes = 0;
    if (OK()) {
        if (int rc = file_.File().handle.Size(&bytes)) Error(rc);
    }
    const auto physical = static_cast<std::int32_t>(
        std::clamp<std::int64_t>(bytes / slotSize_ - 1, header_.Total, kIndexedMaxRecords));
    std::vector<std::pair<std::string, std::int32_t>> order;
    order.reserve(static_cast<std::size_t>(physical));
    const auto slot = static_cast<std::size_t>(slotSize_);
    const std::int32_t perRead = std::max(1, kReadAheadBytes / slotSize_);
    std::vector<std::uint8_t> chunk;
    for (std::int32_t first = 1; OK() && first <= physical; first += perRead) {
        const std::int32_t count = std::min(perRead, physical - first + 1);
        chunk.resize(static_cast<std::size_t>(count) * slot);
        std::size_t got = 0;
        if (!ReadBytes(static_cast<std::int64_t>(first) * slotSize_, chunk.data(), chunk.size(),
                       &got))
            break;
        if (got < chunk.size()) {
            CurrentOp = kIxOpReadBuf;
            Error(kErrorDiskRead);
            break;
        }
        for (std::int32_t i = 0; i < count; ++i) {
            order.emplace_back(
                std::string(KeyOfSlot(chunk.data() + static_cast<std::size_t>(i) * slot)),
                first + i);
            Progress(first + i);
        }
    }
    std::stable_sort(order.begin(), order.end(), [this](const auto& a, const auto& b) {
        return CompareKeys(a.first, b.first, kKeyLess);
    });
    std::vector<std::uint8_t> live(room, 0);
    for (std::size_t i = 0; OK() && i < order.size();) {
        std::size_t end = i + 1;
        while (end < order.size() && CompareKeys(order[end].first, order[i].first, kKeyEqual))
            ++end;
        std::int32_t lives = 0;
        for (std::size_t k = i; OK() && k < end; ++k) {
            std::size_t read = 0;
            if (!ReadBytes(static_cast<std::int64_t>(order[k].second) * slotSize_, oldRecord.data(),
                           slot, &read))
                break;
            if (read < slot) {
                CurrentOp = kIxOpReadBuf;
                Error(kErrorDiskRead);
                break;
            }
            ConvertRecord(oldRecord.data(), newRecord.data(), recLen_ + kIndexedSlotExtra);
            if (!IsActive(newRecord.data())) continue;
            if (++lives > 1) break;
            std::memcpy(live.data(), newRecord.data(), static_cast<std::size_t>(newRecLen));
        }
        if (OK() && lives > 1) Error(kIxBadStructure);
        if (OK() && lives == 1) {
            work.WriteSE(live.data());
            if (!work.OK()) Error(work.LastError);
        }
        i = end;
    }
    if (took) UnlockSlot(0);
    if (!OK()) {
        const std::int32_t code = LastError;
        const std::string message = ErrorMessage;
        work.CloseNoUpdate();
        DeleteFile(workName);
        LastError = code;
        ErrorMessage = message;
        return;
    }

    void* const header = headerBuf_;
    const std::int32_t compareMode = CompareMode;
    CloseIS();
    work.CloseIS();
    std::int32_t rc = OK() ? work.LastError : LastError;
    // The copy replaces the file: only when no other station has it open.
    if (rc == 0 && FileInUse(name_)) rc = kIxAccessDenied;
    if (rc == 0) rc = CopyFile(workName, name_, false);
    DeleteFile(workName);
    ResetIS(name_, header);
    CompareMode = compareMode;
    if (rc != 0) {
        CurrentOp = 0;
        Error(rc);
        return;
    }
    Progress(-2);
}

// --- rebuilding from the raw slots

std::int32_t RebuildIndexedFile(std::string_view name, std::int32_t oldRecLen,
                                std::int32_t newRecLen, std::int32_t blockFactor,
                                const IndexedRecordFilter& filter,
                                const IndexedRecordFilter& isLive) {
    if (oldRecLen < 1 || newRecLen < 1) return 0;
    if (!FileOrFolderExists(name)) return 0;
    FileVar old;
    int rc = kNoError;
    OpenDenyWrite(name, old, rc);
    if (rc != kNoError) {
        CloseIfOpen(old);
        return 0;
    }
    std::int64_t size = 0;
    old.handle.Size(&size);
    if (size < oldRecLen + kIndexedSlotExtra) {
        CloseIfOpen(old);
        return 0;
    }
    std::uint8_t headBytes[kIndexedHeaderSize] = {};
    std::size_t got = 0;
    old.handle.Read(0, headBytes, sizeof headBytes, &got);
    if (HeaderFromBytes(headBytes).RecLen == newRecLen) oldRecLen = newRecLen;
    const std::int64_t oldSlot = oldRecLen + kIndexedSlotExtra;
    const std::int64_t slots = size / oldSlot;
    const auto keep = static_cast<std::size_t>(std::min(oldRecLen, newRecLen));

    // The owner's header fields are kept; the engine's words start afresh.
    std::vector<std::uint8_t> slot(static_cast<std::size_t>(oldSlot), 0);
    std::vector<std::uint8_t> header(
        static_cast<std::size_t>(std::max(newRecLen, kIndexedHeaderSize)), 0);
    if (old.handle.Read(0, slot.data(), slot.size(), &got) == kNoError && keep > kIndexedHeaderSize)
        std::memcpy(header.data() + kIndexedHeaderSize, slot.data() + kIndexedHeaderSize,
                    keep - kIndexedHeaderSize);

    const std::string workName = WorkNameWithExtension(name);
    TIndexedFile work;
    work.InitRewrite(workName, newRecLen, blockFactor, header.data());
    if (!work.OK()) {
        CloseIfOpen(old);
        return work.LastError;
    }

    std::vector<std::uint8_t> record(static_cast<std::size_t>(std::max(newRecLen, oldRecLen)), 0);
    auto toNewRecord = [&](const std::uint8_t* raw) {
        std::fill(record.begin(), record.end(), 0);
        std::memcpy(record.data(), raw, keep);
    };
    std::int32_t failure = 0;
    auto input = [&] {
        constexpr std::int64_t kChunkSlots = 256;
        std::vector<std::uint8_t> chunk(static_cast<std::size_t>(oldSlot * kChunkSlots));
        for (std::int64_t first = 1; first < slots; first += kChunkSlots) {
            std::int64_t n = std::min(kChunkSlots, slots - first);
            std::size_t read = 0;
            if (int r = old.handle.Read(first * oldSlot, chunk.data(),
                                        static_cast<std::size_t>(n * oldSlot), &read)) {
                failure = r;
                return;
            }
            for (std::int64_t i = 0; i < n && (i + 1) * oldSlot <= static_cast<std::int64_t>(read);
                 ++i) {
                const std::uint8_t* raw = chunk.data() + i * oldSlot;
                toNewRecord(raw);
                if (RecordKey(record.data(), static_cast<std::int32_t>(keep)).empty()) continue;
                if (filter && !filter(record.data())) continue;
                SortPut(raw);
            }
        }
    };
    // Records of one key come together: the live one is kept (with none
    // live, the last of them); two live ones cannot be, and the run refuses.
    std::vector<std::uint8_t> kept(record.size(), 0);
    std::string keptKey;
    int members = 0, lives = 0;
    auto flush = [&] {
        if (members == 0 || failure != 0) return;
        if (lives > 1) {
            failure = kIxBadStructure;
            return;
        }
        work.WriteSE(kept.data());
        if (!work.OK()) failure = work.LastError;
    };
    auto output = [&] {
        while (!SortEnd() && failure == 0) {
            SortGet(slot.data());
            toNewRecord(slot.data());
            const std::string key(RecordKey(record.data(), static_cast<std::int32_t>(keep)));
            if (members == 0 || key != keptKey) {
                flush();
                members = lives = 0;
                keptKey = key;
            }
            ++members;
            const bool live = !isLive || isLive(record.data());
            if (live) ++lives;
            if (live || lives == 0) kept = record;
        }
        flush();
    };
    auto less = [&](const void* a, const void* b) {
        return RecordKey(a, static_cast<std::int32_t>(keep)) <
               RecordKey(b, static_cast<std::int32_t>(keep));
    };
    std::int32_t sorted = SortRecords(static_cast<std::int32_t>(oldSlot), input, output, less);
    if (sorted != kSortOk && failure == 0) failure = sorted;
    if (failure != 0) {
        work.CloseNoUpdate();
        DeleteFile(workName);
        CloseIfOpen(old);
        return failure;
    }
    work.CloseIS();
    failure = work.LastError;
    // The new file takes the old one's place in one step while the old one is
    // still held against writers: nothing a station writes can fall between
    // the reading of the old file and its replacement.
    if (failure == 0) failure = RenameFileOver(workName, name);
    CloseIfOpen(old);
    if (failure != 0) DeleteFile(workName);
    return failure;
}

}  // namespace kavlen
