#include "base/storage/indexed_file.h"

#include <algorithm>
#include <cstring>

#include "base/code_page.h"
#include "base/code_page_literal.h"
#include "base/error_text.h"
#include "base/file_helpers.h"
#include "base/shared_access.h"
#include "base/storage/external_sort.h"
#include "base/text_routines.h"
#include "base/ui_language.h"
#include "platform/file_system.h"
#include "platform/system_clock.h"
#include "platform/windows_error.h"

namespace kavlen {

namespace {

// Slots read in one go while a scan or a search walks records that lie
// physically in key order.
constexpr std::int32_t kReadAheadBytes = 64 * 1024;
constexpr std::size_t kMaxErrorMessage = 100;
constexpr std::size_t kMaxLibErrorText = 40;
constexpr std::int32_t kErrorTextGroup = 6;

constexpr std::string_view kOperationNames[] = {
    "",       "ResetSE", "RewriteSE", "ResetIS", "ReadSE", "ReadIS",  "WriteSE", "WriteIS", "CloseIS",
    "EofSE",  "BofSE",   "ReadInd",   "Lock",    "UnLock", "ReOpen", "ReadBuf", "FilePos",
};

std::string_view CzechErrorText(std::int32_t code) {
    switch (code) {
        case kIxOutsideFile: return "log. adresa mimo soubor"_kam;
        case kIxKeyTooLong: return "délka klíče > délka věty"_kam;
        case kIxNoMemory: return "malá paměť"_kam;
        case kIxFileNotFound: return "soubor nenalezen"_kam;
        case kIxEmptyFile: return "prázdný soubor, není úv. věta"_kam;
        case kIxFileTooBig: return "příliž velký soubor"_kam;
        case kIxReadPastEnd: return "čtení za koncem souboru"_kam;
        case kIxNotOpen: return "soubor není otevřen"_kam;
        case kIxKeyedOnly: return "soubor pro přímý přístup"_kam;
        case kIxBadStructure: return "porušena struktura souboru"_kam;
        case kIxDiskFull: return "plný disk"_kam;
        case kIxShortRecord: return "krátká věta"_kam;
        case kIxSequentialOnly: return "soubor pro sekv. přístup"_kam;
        case kIxAccessDenied: return "přístup odmítnut"_kam;
        case kIxBadHeader: return "porušena úvodní věta"_kam;
        case kIxWrongHeader: return "chybná úvodní věta"_kam;
        default: return {};
    }
}

bool HasTableText(std::int32_t code) { return (code <= -1 && code >= -22) || code == kIxWrongHeader; }

std::uint16_t Word(const std::uint8_t* p) { return static_cast<std::uint16_t>(p[0] | p[1] << 8); }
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
    if (dot != std::string_view::npos && (cut == std::string_view::npos || dot > cut)) work.resize(dot);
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
    std::size_t length = std::min<std::size_t>({key.size(), 255, static_cast<std::size_t>(recLen - 1)});
    p[0] = static_cast<std::uint8_t>(length);
    if (length > 0) std::memcpy(p + 1, key.data(), length);
}

// --- construction and state

TIndexedFile::TIndexedFile() { ClearState(); }

TIndexedFile::~TIndexedFile() { CloseIS(); }

void TIndexedFile::Begin(std::int32_t operation) {
    LastError = 0;
    CurrentOp = operation;
    if (operation != kIxOpWriteSE && !pending_.empty()) FlushPending();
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
    if (pending_.empty()) return true;
    std::vector<std::uint8_t> slots;
    slots.swap(pending_);
    return WriteBytes(static_cast<std::int64_t>(pendingFirst_) * slotSize_, slots.data(), slots.size());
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
bool TIndexedFile::IsLocked(const void*) { return false; }
bool TIndexedFile::IsActive(const void*) { return true; }
void TIndexedFile::SetActive(void*, bool) {}
void TIndexedFile::InitRecord(void*) {}
void TIndexedFile::InitNewFile() {}
void TIndexedFile::Progress(std::int32_t) {}
void TIndexedFile::Done() { CloseIS(); }

void TIndexedFile::ConvertRecord(const void* oldRecord, void* newRecord, std::int32_t oldSlotSize) {
    std::memset(newRecord, 0, static_cast<std::size_t>(newRecLen_));
    std::size_t data = static_cast<std::size_t>(std::max(0, std::min(oldSlotSize - kIndexedSlotExtra, newRecLen_)));
    std::memcpy(newRecord, oldRecord, data);
}

// --- slot fields

std::uint16_t TIndexedFile::LinkOf(const std::uint8_t* slot) const { return Word(slot + recLen_); }
std::int16_t TIndexedFile::CountOf(const std::uint8_t* slot) const {
    return static_cast<std::int16_t>(Word(slot + recLen_ + 2));
}
void TIndexedFile::PutLink(std::uint8_t* slot, std::uint16_t link) const { PutWord(slot + recLen_, link); }
void TIndexedFile::PutCount(std::uint8_t* slot, std::int16_t count) const {
    PutWord(slot + recLen_ + 2, static_cast<std::uint16_t>(count));
}

// --- raw input and output

bool TIndexedFile::ReadBytes(std::int64_t offset, void* into, std::size_t count, std::size_t* got) {
    FileHandle& handle = file_.File().handle;
    int rc = handle.Read(offset, into, count, got);
    if (rc == kErrorSharingViolation && Shared) {
        const std::string hint = LockWaitHint(name_, slotSize_ > 0 ? offset / slotSize_ : 0);
        while (!WaitOnShareConflict(hint, rc)) rc = handle.Read(offset, into, count, got);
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
    int rc = handle.Write(offset, data, count);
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
    if (h.RecLen < kIndexedMinRecLen || h.RecLen > kIndexedMaxRecLen || h.BlockFactor < 1) return false;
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
    headerFresh_ = wholeLocked_ || exclusive_ || !Shared;
    return true;
}

bool TIndexedFile::WriteHeaderWords() {
    std::uint8_t bytes[kIndexedHeaderSize];
    HeaderToBytes(header_, bytes);
    if (!WriteBytes(0, bytes, sizeof bytes)) return false;
    headerFresh_ = wholeLocked_ || exclusive_ || !Shared;
    return true;
}

bool TIndexedFile::WriteHeaderSlot() {
    std::vector<std::uint8_t> slot(static_cast<std::size_t>(slotSize_), 0);
    if (headerBuf_ != nullptr) std::memcpy(slot.data(), headerBuf_, static_cast<std::size_t>(recLen_));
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
    if (!ReadBytes(static_cast<std::int64_t>(position) * slotSize_, slot, static_cast<std::size_t>(slotSize_), &got))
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
        std::memcpy(buffer_.data(), window_.data() + static_cast<std::size_t>(position - windowFirst_) * slot, slot);
    } else if (ahead <= 1) {
        if (!ReadSlotInto(position, buffer_.data())) return false;
    } else {
        if (!ValidPosition(position)) {
            Error(kIxBadStructure);
            return false;
        }
        std::int32_t count = std::min(ahead, header_.Total - position + 1);
        window_.resize(static_cast<std::size_t>(count) * slot);
        std::size_t got = 0;
        windowCount_ = 0;
        if (!ReadBytes(static_cast<std::int64_t>(position) * slotSize_, window_.data(), window_.size(), &got))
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
    const bool inWindow = windowCount_ > 0 && position >= windowFirst_ && position < windowFirst_ + windowCount_;
    const std::int32_t count = windowCount_;
    windowCount_ = 0;
    if (!WriteBytes(static_cast<std::int64_t>(position) * slotSize_, slot, size)) return false;
    // What was read stays as the file now holds it.
    windowCount_ = count;
    if (inWindow) std::memcpy(window_.data() + static_cast<std::size_t>(position - windowFirst_) * size, slot, size);
    filePos_ = position + 1;
    return true;
}

std::int32_t TIndexedFile::ScanAhead(std::int32_t position) const {
    if (position < 1 || position > header_.SortedCount) return 1;
    return std::min(header_.SortedCount - position + 1, std::max(1, kReadAheadBytes / slotSize_));
}

bool TIndexedFile::ReadChainSlot(std::int32_t ahead) {
    if (!ValidPosition(CurPos) || ++chainReads_ > header_.Total + 1) {
        Error(kIxBadStructure);
        return false;
    }
    if (!FetchSlot(CurPos, ahead)) return false;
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
    file_.CloseSilently();
    header_ = HeaderFromBytes(bytes);
    if (!CheckHeader(header_, true)) {
        FailOpen(kIxBadHeader);
        return false;
    }

    // Then with the slot size of the records.
    recLen_ = header_.RecLen;
    slotSize_ = recLen_ + kIndexedSlotExtra;
    BlockSize = header_.BlockFactor;
    buffer_.assign(static_cast<std::size_t>(slotSize_), 0);
    scratch_.assign(static_cast<std::size_t>(slotSize_), 0);
    file_.Init(name_, nullptr, static_cast<std::uint16_t>(slotSize_));
    if (file_.Status != 0) {
        FailOpen(file_.Status == kErrorFileNotFound ? kIxFileNotFound : file_.Status);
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

    // A crash between writing a record and the header leaves the file longer
    // than its header says: the header follows the file, under the update lock.
    bool locked = Shared && LockSlot(0, true);
    if (Shared && !locked) {
        CloseNoUpdate();
        return false;
    }
    if (!ReadHeaderWords()) {
        CloseNoUpdate();
        return false;
    }
    std::int32_t slots = file_.FileSize();
    if (file_.Status != 0) {
        Error(file_.Status);
        CloseNoUpdate();
        return false;
    }
    if (slots != header_.Total + 1) {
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

void TIndexedFile::InitResetIS(std::string_view name, void* header) { ResetIS(name, header); }

void TIndexedFile::ResetIS(std::string_view name, void* header) {
    if (!OpenExisting(name, header, kIxOpResetIS)) return;
    indexedMode_ = true;
    WriteThrough = true;
    if (!Build(header_.SortedCount, header_.Head)) {
        FailOpen(kIxNoMemory);
        return;
    }
    if (LastError != 0) CloseNoUpdate();  // a block head could not be read
}

void TIndexedFile::InitRewrite(std::string_view name, std::int32_t recLen, std::int32_t blockFactor,
                               void* header) {
    RewriteSE(name, recLen, blockFactor, header);
}

void TIndexedFile::RewriteSE(std::string_view name, std::int32_t recLen, std::int32_t blockFactor,
                             void* header) {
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
    if (FileInUse(name_)) {
        Error(kIxAccessDenied);
        return;
    }
    ForceFileDir(name_);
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

void TIndexedFile::InitOrCreate(std::string_view name, std::int32_t recLen, std::int32_t blockFactor,
                                void* header) {
    if (!FileOrFolderExists(name)) {
        RewriteSE(name, recLen, blockFactor, header);
        if (OK()) {
            InitNewFile();
            CloseIS();
        }
    }
    ResetIS(name, header);
}

void TIndexedFile::CloseIS() {
    Begin(kIxOpCloseIS);
    if (IsOpen() && headerDirty_ && !WriteThrough) {
        if (indexedMode_) {
            for (std::int32_t k = 1; k <= LastEntry() && OK(); ++k)
                SetBlockCount((k - 1) * BlockSize + 1, Entries[static_cast<std::size_t>(k)].Count);
            if (!Entries.empty()) header_.Block0Count = static_cast<std::uint16_t>(Entries[0].Count);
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
}

void TIndexedFile::ReleaseMemory() {
    TBlockIndex::Clear();
    buffer_.clear();
    scratch_.clear();
    window_.clear();
    pending_.clear();
    ForgetReads();
    bufferPos_ = -1;
    headerDirty_ = false;
    indexedMode_ = false;
    wholeLocked_ = false;
    exclusive_ = false;
}

void TIndexedFile::CloseNoUpdate() {
    ReleaseMemory();
    file_.CloseSilently();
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
    if (position == 0 || LastError != 0) return;
    if (!ReadSlotInto(position, buffer_.data())) return;
    bufferPos_ = position;
    entry.Key.assign(KeyOfSlot(buffer_.data()));
    if (entryNo != 0) entry.Count = CountOf(buffer_.data());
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

int Ordered(int c) { return c < 0 ? -1 : c > 0 ? 1 : 0; }

}  // namespace

bool TIndexedFile::CompareKeys(std::string_view key1, std::string_view key2, KeyRelation relation) const {
    int c = 0;
    switch (CompareMode) {
        case kCompareRadix40: c = Ordered(UnpackRadix40(key1).compare(UnpackRadix40(key2))); break;
        case kCompareCzech: c = Ordered(CompareCz(key1, key2, InputCodePage)); break;
        default: c = Ordered(key1.compare(key2)); break;
    }
    switch (relation) {
        case kKeyLess: return c < 0;
        case kKeyLessEqual: return c <= 0;
        case kKeyGreater: return c > 0;
        case kKeyGreaterEqual: return c >= 0;
        case kKeyEqual: return c == 0;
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
    if (Shared && !wholeLocked_) ForgetReads();
    if (!FreshHeader()) return true;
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
    return ReadChainSlot(ScanAhead(CurPos));
}

void TIndexedFile::ReadSE(void* record) {
    if (ReadNext()) std::memmove(record, buffer_.data(), static_cast<std::size_t>(recLen_));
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

void TIndexedFile::ReadIS(void* record, bool& found) {
    found = false;
    if (!Start(kIxOpReadIS, Mode::kIndexed)) return;
    lastPos_ = 0;
    FoundBlock = 0;
    Steps = 0;
    // Other stations may have added records: the header and the records are
    // read afresh, unless this station holds the update lock since it read them.
    if (Shared && !wholeLocked_) ForgetReads();
    if (Shared && !FreshHeader()) return;
    if (header_.Head == 0) return;

    const std::string key(RecordKey(record, recLen_));
    FoundBlock = SearchBlock(key);
    // The records of a block that lie physically in key order are read in one go.
    std::int32_t blockFirst = 0;
    std::int32_t blockLast = -1;
    if (FoundBlock == 0) {
        CurPos = header_.Head;
    } else {
        blockFirst = (FoundBlock - 1) * BlockSize + 1;
        blockLast = std::min(FoundBlock * BlockSize, static_cast<std::int32_t>(header_.SortedCount));
        CurPos = blockFirst;
    }

    std::int32_t previous = 0;
    bool greater = false;
    chainReads_ = 0;
    for (;;) {
        if (Steps > header_.Total) {  // a chain that runs in a circle
            Error(kIxBadStructure);
            return;
        }
        ++Steps;
        lastPos_ = previous;
        previous = CurPos;
        std::int32_t ahead = CurPos >= blockFirst && CurPos <= blockLast ? blockLast - CurPos + 1 : 1;
        if (!ReadChainSlot(ahead)) return;
        std::string_view here = KeyOfSlot(buffer_.data());
        found = CompareKeys(here, key, kKeyEqual);
        greater = CompareKeys(here, key, kKeyGreaterEqual);
        if (!found && !greater && eofFlag_) lastPos_ = previous;
        if (found || greater || eofFlag_) break;
    }
    --Steps;
    if (found) {
        lastPos_ = previous;
        std::memmove(record, buffer_.data(), static_cast<std::size_t>(recLen_));
    } else {
        CurPos = previous;
    }
    if (CurPos == 0) CurPos = header_.Head;
}

bool TIndexedFile::KeyFound(std::string_view key) {
    std::vector<std::uint8_t> probe(static_cast<std::size_t>(std::max(recLen_, 1)), 0);
    SetRecordKey(probe.data(), recLen_, key);
    bool found = false;
    ReadIS(probe.data(), found);
    LastFoundActive = found && IsActive(probe.data());
    return found;
}

bool TIndexedFile::KeyActive(std::string_view key) { return KeyFound(key) && LastFoundActive; }

void TIndexedFile::ReadInd(std::int32_t logical, void* record) {
    if (!Start(kIxOpReadInd, Mode::kIndexed)) return;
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
    if (!ReadChainSlot(1)) return;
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
    if (!Start(kIxOpWriteSE, Mode::kSequential)) return;
    if (header_.Total + 1 > kIndexedMaxRecords) {
        Error(kIxFileTooBig);
        return;
    }
    if (CurPos == 0) CurPos = 1;
    ++header_.Tail;
    ++header_.SortedCount;
    ++header_.Total;
    ++CurPos;
    std::uint8_t* slot = scratch_.data();
    std::memcpy(slot, record, static_cast<std::size_t>(recLen_));
    PutCount(slot, static_cast<std::int16_t>((header_.Total - 1) % BlockSize == 0 ? BlockSize : 0));
    PutLink(slot, static_cast<std::uint16_t>(CurPos));
    if (header_.Head == 0) header_.Head = 1;
    headerDirty_ = true;
    if (!exclusive_) {
        WriteSlot(header_.Total, slot);
        return;
    }
    // Nobody else may open the file while it is loaded: the slots go in batches.
    if (pending_.empty()) pendingFirst_ = header_.Total;
    pending_.insert(pending_.end(), slot, slot + slotSize_);
    filePos_ = header_.Total + 1;
    if (pending_.size() >= static_cast<std::size_t>(kReadAheadBytes)) FlushPending();
}

bool TIndexedFile::RewriteRecord(std::int32_t position, const void* record, std::uint16_t link) {
    if (!ValidPosition(position)) {
        Error(kIxBadStructure);
        return false;
    }
    // The slot keeps its block count: read it unless Buffer holds the slot.
    std::memmove(scratch_.data(), record, static_cast<std::size_t>(recLen_));
    if (bufferPos_ != position) {
        if (!ReadSlotInto(position, buffer_.data())) return false;
        bufferPos_ = position;
    }
    std::memcpy(buffer_.data(), scratch_.data(), static_cast<std::size_t>(recLen_));
    PutLink(buffer_.data(), link);
    return WriteSlot(position, buffer_.data());
}

bool TIndexedFile::InsertRecord(const void* record) {
    // The header is changed from what the file holds now, under the update lock.
    const bool took = Shared && !wholeLocked_;
    if (took && !LockSlot(0, true)) return false;
    bool ok = FreshHeader();
    if (ok && header_.Total + 1 > kIndexedMaxRecords) {
        Error(kIxFileTooBig);
        ok = false;
    }
    const auto position = static_cast<std::int32_t>(header_.Total + 1);
    std::uint8_t* slot = scratch_.data();
    if (ok) {
        std::memmove(slot, record, static_cast<std::size_t>(recLen_));
        PutCount(slot, 0);
        if (lastPos_ == 0) {
            PutLink(slot, header_.Head == 0 ? kIndexedNoLink : header_.Head);
        } else if (ValidPosition(lastPos_) && FetchSlot(lastPos_, 1)) {
            PutLink(slot, LinkOf(buffer_.data()));
            PutLink(buffer_.data(), static_cast<std::uint16_t>(position));
        } else {
            ok = false;
        }
    }
    // The new record first, then the link to it, then the header: a crash in
    // between leaves at most a record outside the chain.
    if (ok) {
        header_.Total = static_cast<std::uint16_t>(position);
        ok = WriteSlot(position, slot) && (lastPos_ == 0 || WriteSlot(lastPos_, buffer_.data()));
    }
    if (ok) {
        if (lastPos_ == 0) header_.Head = static_cast<std::uint16_t>(position);
        if (lastPos_ == header_.Tail) header_.Tail = static_cast<std::uint16_t>(position);
        NoteInsert(FoundBlock);
        lastPos_ = position;
        std::memcpy(buffer_.data(), slot, static_cast<std::size_t>(slotSize_));
        bufferPos_ = position;
        if (WriteThrough) {
            // Block 0 counts in the header: the file's count grows, as the
            // block heads' counts do, so no station's insert is lost.
            if (FoundBlock == 0) ++header_.Block0Count;
            ok = WriteHeaderWords();
            if (ok && FoundBlock != 0) {
                IncBlockCount(FoundBlock);
                ok = OK();
            }
        } else {
            headerDirty_ = true;
        }
    }
    ClearPosCache();
    if (took) UnlockSlot(0);
    return ok;
}

void TIndexedFile::WriteIS(const void* record, bool found) {
    if (!Start(kIxOpWriteIS, Mode::kIndexed)) return;
    if (found) {
        RewriteRecord(lastPos_, record, static_cast<std::uint16_t>(CurPos));
    } else {
        InsertRecord(record);
    }
}

void TIndexedFile::Store(const void* record, bool found) { WriteIS(record, found); }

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
    RewriteRecord(lastPos_, record, static_cast<std::uint16_t>(CurPos));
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

bool TIndexedFile::IsLockedBuf() { return !buffer_.empty() && IsLocked(buffer_.data()); }

// --- locking

bool TIndexedFile::LockSlot(std::int32_t record, bool wait) {
    if (!IsOpen()) {
        Error(kIxNotOpen);
        return false;
    }
    if (record == 0 && wholeLocked_) return true;
    const auto position = static_cast<std::uint64_t>(record) * static_cast<std::uint64_t>(slotSize_);
    const auto length = static_cast<std::uint64_t>(slotSize_);
    bool shown = false;
    for (;;) {
        int rc = file_.File().handle.Lock(position, length);
        if (rc == kNoError) {
            if (shown) NotifyLockWait({}, kLockWaitClear);
            if (record == 0) {
                wholeLocked_ = true;
                ForgetReads();  // what was read before may have changed since
            }
            return true;
        }
        if (rc != kErrorLockViolation) {
            Error(rc);
            return false;
        }
        NotifyLockWait(LockWaitHint(name_, record), kLockWaitShow);
        shown = true;
        if (!wait) return false;
        SleepMs(static_cast<std::uint32_t>(std::max(LockRetryDelay, 0)));
    }
}

void TIndexedFile::UnlockSlot(std::int32_t record) {
    if (!IsOpen()) return;
    if (record == 0 && !wholeLocked_) return;
    file_.File().handle.Unlock(static_cast<std::uint64_t>(record) * static_cast<std::uint64_t>(slotSize_),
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

void TIndexedFile::SetBlockCount(std::int32_t record, std::int32_t value) {
    if (!ValidPosition(record)) {
        Error(kIxBadStructure);
        return;
    }
    if (Shared && !LockSlot(record, true)) return;
    std::uint8_t* slot = scratch_.data();
    const auto size = static_cast<std::size_t>(slotSize_);
    const bool known = (wholeLocked_ || !Shared) && windowCount_ > 0 && record >= windowFirst_ &&
                       record < windowFirst_ + windowCount_;
    if (known) std::memcpy(slot, window_.data() + static_cast<std::size_t>(record - windowFirst_) * size, size);
    if (known || ReadSlotInto(record, slot)) {
        std::int32_t count = value < 0 ? CountOf(slot) + 1 : value;
        PutCount(slot, static_cast<std::int16_t>(count));
        WriteSlot(record, slot);
    }
    if (Shared) UnlockSlot(record);
}

void TIndexedFile::IncBlockCount(std::int32_t block) { SetBlockCount((block - 1) * BlockSize + 1, -1); }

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
        if (got >= own && own > kIndexedHeaderSize) std::memcpy(newHeader.data() + kIndexedHeaderSize, oldRecord.data() + kIndexedHeaderSize,
                                    own - kIndexedHeaderSize);
    }
    const std::string workName = WorkNameReplacingLast3(name_);
    TIndexedFile work;
    if (OK()) {
        work.InitRewrite(workName, newRecLen, BlockSize, newHeader.data());
        if (!work.OK()) Error(work.LastError);
    }
    std::int32_t count = 0;
    while (OK() && !eofFlag_) {
        ReadSE(oldRecord.data());
        if (!OK()) break;
        if (++count > header_.Total) {  // a chain that runs in a circle
            Error(kIxBadStructure);
            break;
        }
        Progress(count);
        ConvertRecord(oldRecord.data(), newRecord.data(), recLen_ + kIndexedSlotExtra);
        if (IsActive(newRecord.data())) {
            work.WriteSE(newRecord.data());
            if (!work.OK()) Error(work.LastError);
        }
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

std::int32_t RebuildIndexedFile(std::string_view name, std::int32_t oldRecLen, std::int32_t newRecLen,
                                std::int32_t blockFactor, const IndexedRecordFilter& filter) {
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
    std::vector<std::uint8_t> header(static_cast<std::size_t>(std::max(newRecLen, kIndexedHeaderSize)), 0);
    if (old.handle.Read(0, slot.data(), slot.size(), &got) == kNoError && keep > kIndexedHeaderSize)
        std::memcpy(header.data() + kIndexedHeaderSize, slot.data() + kIndexedHeaderSize, keep - kIndexedHeaderSize);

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
            if (int r = old.handle.Read(first * oldSlot, chunk.data(), static_cast<std::size_t>(n * oldSlot), &read)) {
                failure = r;
                return;
            }
            for (std::int64_t i = 0; i < n && (i + 1) * oldSlot <= static_cast<std::int64_t>(read); ++i) {
                const std::uint8_t* raw = chunk.data() + i * oldSlot;
                toNewRecord(raw);
                if (RecordKey(record.data(), static_cast<std::int32_t>(keep)).empty()) continue;
                if (filter && !filter(record.data())) continue;
                SortPut(raw);
            }
        }
    };
    auto output = [&] {
        while (!SortEnd() && failure == 0) {
            SortGet(slot.data());
            toNewRecord(slot.data());
            work.WriteSE(record.data());
            if (!work.OK()) failure = work.LastError;
        }
    };
    auto less = [&](const void* a, const void* b) {
        return RecordKey(a, static_cast<std::int32_t>(keep)) < RecordKey(b, static_cast<std::int32_t>(keep));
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
    CloseIfOpen(old);
    if (failure == 0) failure = CopyFile(workName, name, false);
    DeleteFile(workName);
    return failure;
}

}  // namespace kavlen
