#include "base/storage/keyed_file.h"

#include <algorithm>
#include <chrono>
#include <cstring>
#include <limits>
#include <utility>

#include <unistd.h>

#include "base/files/file_helpers.h"
#include "base/files/path_parts.h"
#include "base/files/shared_access.h"
#include "base/files/work_folder.h"
#include "base/messages/error_text.h"
#include "base/messages/message_box.h"
#include "base/messages/status_hints.h"
#include "base/text/code_page.h"
#include "base/text/code_page_literal.h"
#include "platform/file_identity.h"
#include "platform/file_search.h"
#include "platform/file_system.h"
#include "platform/host_path.h"
#include "platform/run_folder.h"
#include "platform/system/system_clock.h"
#include "platform/windows_error.h"

namespace kavlen {

std::int32_t KeyedLockTimeoutMs = 120000;

namespace {

constexpr std::uint16_t kHeaderMark = 0xFFFF;
constexpr std::size_t kHeaderBytes = 10;
// The largest record length whose slot size fits the 16-bit SlotSize.
constexpr std::uint16_t kMaxRecLen = 65534;
constexpr std::uint16_t kMinRecLen = 10;
// Attempts at the update lock before a fatal end may come (with KeyedLockTimeoutMs).
constexpr int kLockAttempts = 1000;
// Bytes read at once while the keys load.
constexpr std::size_t kLoadChunkBytes = 64 * 1024;

std::uint16_t GetU16(const std::uint8_t* p) {
    return static_cast<std::uint16_t>(p[0] | (p[1] << 8));
}

std::int32_t GetI32(const std::uint8_t* p) {
    return static_cast<std::int32_t>(
        static_cast<std::uint32_t>(p[0]) | (static_cast<std::uint32_t>(p[1]) << 8) |
        (static_cast<std::uint32_t>(p[2]) << 16) | (static_cast<std::uint32_t>(p[3]) << 24));
}

void PutU16(std::uint8_t* p, std::uint16_t v) {
    p[0] = static_cast<std::uint8_t>(v);
    p[1] = static_cast<std::uint8_t>(v >> 8);
}

void PutI32(std::uint8_t* p, std::int32_t value) {
    auto v = static_cast<std::uint32_t>(value);
    for (int i = 0; i < 4; ++i) p[i] = static_cast<std::uint8_t>(v >> (8 * i));
}

// The key a caller's record of recLen bytes begins with; a length byte beyond
// the record is cut to it.
std::string_view CallerKey(const void* record, std::uint16_t recLen) {
    const auto* bytes = static_cast<const std::uint8_t*>(record);
    std::size_t length = std::min<std::size_t>(bytes[0], recLen > 0 ? recLen - 1u : 0u);
    return {reinterpret_cast<const char*>(bytes + 1), length};
}

// Whether start-up (or an earlier reorganisation) made the run's own work
// folder; until then WorkFolder names the fixed folder every run shares.
bool RunWorkFolderMade() {
    return !SameFileName(WorkFolder, WorkDriveLetter + ":\\WORK");
}

bool IsMissing(int rc) {
    return rc == kErrorFileNotFound || rc == kErrorPathNotFound;
}

enum class HeaderCheck { kSound, kDamaged, kIOError };

// Reads and checks the header through an open handle.
HeaderCheck ReadHeader(FileHandle& file, std::uint16_t& slotSize, std::int32_t& counter, int& rc) {
    std::int64_t size = 0;
    rc = file.Size(&size);
    if (rc != kNoError) return HeaderCheck::kIOError;
    std::uint8_t header[kHeaderBytes] = {};
    std::size_t done = 0;
    rc = file.Read(0, header, kHeaderBytes, &done);
    if (rc != kNoError) return HeaderCheck::kIOError;
    // Too small, no header mark, or a record length whose header slot cannot
    // hold the header or is not all in the file.
    if (done < kHeaderBytes || size < static_cast<std::int64_t>(kHeaderBytes))
        return HeaderCheck::kDamaged;
    if (GetU16(header) != kHeaderMark) return HeaderCheck::kDamaged;
    std::uint16_t recLen = GetU16(header + 4);
    if (recLen + 1u < kHeaderBytes || recLen > kMaxRecLen) return HeaderCheck::kDamaged;
    if (size < recLen + 1) return HeaderCheck::kDamaged;
    slotSize = static_cast<std::uint16_t>(recLen + 1);
    counter = GetI32(header + 6);
    return HeaderCheck::kSound;
}

}  // namespace

TKeyedFile::~TKeyedFile() {
    if (data_.IsOpen()) data_.Close();
    if (lock_.IsOpen()) lock_.Close();
}

// --- virtual operations

void TKeyedFile::Done() {
    Close();
    DeleteLockFileIfFree(LockPath());
}

void TKeyedFile::SecondKey(const std::uint8_t*, std::string& key) {
    key.clear();
}

void TKeyedFile::InitRecord(std::uint8_t* data) {
    std::memset(data, 0, RecLen);
}

std::string TKeyedFile::ErrorText(int code) {
    const std::string name = "\"" + (errorFile_.empty() ? DataPath() : errorFile_) + "\"";
    switch (code) {
        case 1:
        case -2:
            return "Soubor "_win.str() + name + " nenalezen"_win.str();
        case 2:
            return "Chybí úvodní věta souboru "_win.str() + name;
        case 3:
            return "Chyba I/O operace na souboru "_win.str() + name;
        case 4:
            return "Chyba při nastavení v souboru "_win.str() + name;
        case 5: {
            std::string key;
            if (RecBuf.size() > 1) {
                std::size_t length = std::min<std::size_t>(RecBuf[1], RecBuf.size() - 2);
                key = FileToScreen({reinterpret_cast<const char*>(RecBuf.data() + 2), length});
            }
            return "Duplicitni klic \""_win.str() + key + "\" v souboru "_win.str() + name;
        }
        case 6:
            return "Chyba při pokusu o uzamčení soubrou "_win.str() + name;
        case 7:
            return "Index "_win.str() + std::to_string(IndexArg) +
                   " neodpovídá počtu položek "_win.str() + std::to_string(KeyCount);
        default:
            if (code <= -3 && code >= -999) {
                return "Chyba I/O operace na souboru "_win.str() + name + ": " +
                       LibErrorNumberText(-code);
            }
            return "Chyba I/O operace na souboru "_win.str() + name;
    }
}

// --- errors

void TKeyedFile::Fail(int code) {
    OK = false;
    KeyCount = static_cast<std::int32_t>(keyList_.size());
    std::string text = ErrorText(code);
    LibShowErrorBox(text);
    Close();
}

void TKeyedFile::FatalOn(int code, const std::string& path) {
    errorFile_ = path;
    Fatal(code);
}

void TKeyedFile::Fatal(int code) {
    OK = false;
    KeyCount = static_cast<std::int32_t>(keyList_.size());
    std::string text = ErrorText(code);
    // A file being made that failed is not left beside the data file.
    if (!passing_.empty()) {
        if (data_.IsOpen()) data_.Close();
        DeleteFile(std::exchange(passing_, std::string()));
    }
    // Closed, and its update lock let go, before the box: no other station
    // waits on the lock while the message waits for its OK.
    Close();
    LibFatalError(text);
}

// --- opening and closing

void TKeyedFile::InitDefaults() {
    OK = true;
    Folder.clear();
    DataName = "Data.Dat";
    LockName = "Data.Lck";
    RecLen = 10;
    KeyFlags = kKeepKeyLists;
    KeyDuplicates = kRefuseDuplicate;
    UpperKeys = false;
    SetDefaults();
    // The copy's own folder and name win over the concrete file's: a copy must
    // never be written over the file it copies.
    if (!folderOverride_.empty()) Folder = folderOverride_;
    if (!nameOverride_.empty()) {
        DataName = nameOverride_;
        LockName = FileBaseName(nameOverride_) + ".LCK";
    }
    Folder = AddBackslash(Folder);
    DuplicateKeys.clear();
}

void TKeyedFile::Init() {
    folderOverride_.clear();
    nameOverride_.clear();
    Open(kKeyedShareAll);
    LockDepth = 0;
}

void TKeyedFile::Open(int openMode) {
    Close();
    Mode = 1;
    InitDefaults();
    if (!FileOrFolderExists(DataPath())) {
        if ((KeyFlags & kCreateWhenMissing) == 0) {
            Fail(1);
            return;
        }
        ForceFileDir(DataPath());
        // Under the update lock, so that two stations never both create (and
        // the second one empty) the file.
        LockFile();
        if (!FileOrFolderExists(DataPath())) MakeDataFile();
        UnlockFile();
    }
    if (!OpenData(openMode)) return;
    RecBuf.assign(SlotSize, 0);
    keyList_.clear();
    secondKeyList_.clear();
    keyListsMade_ = KeyListsKept();
    LoadedTo = 0;
    LoadKeys();
    CurrentPos = 1;
    Cursor = 0;
}

bool TKeyedFile::OpenData(int openMode) {
    const std::string path = DataPath();
    int rc = kNoError;
    for (;;) {
        // A station that holds the file exclusively (creating or reorganising
        // it) does so briefly: wait for it as the shared reads do.
        do {
            rc = data_.Open(path, openMode);
        } while (!WaitOnShareConflict(path, rc));
        if (IsMissing(rc)) {
            Fail(1);
            return false;
        }
        if (rc != kNoError) Fatal(-rc);
        // Replaced by a reorganisation between the open and its share check:
        // this handle holds the old file; open the new one.
        if (HandleStillAtPath(data_)) break;
        data_.Close();
    }
    switch (ReadHeader(data_, SlotSize, HeaderCounter, rc)) {
        case HeaderCheck::kSound:
            return true;
        case HeaderCheck::kDamaged:
            Fail(2);
            return false;
        case HeaderCheck::kIOError:
            break;
    }
    Fatal(-rc);
}

bool TKeyedFile::CheckHeader() {
    FileHandle file;
    int rc = file.Open(DataPath(), kKeyedShareAll);
    if (rc != kNoError) Fatal(-rc);
    HeaderCheck check = ReadHeader(file, SlotSize, HeaderCounter, rc);
    file.Close();
    if (check == HeaderCheck::kIOError) Fatal(-rc);
    if (check == HeaderCheck::kDamaged) {
        Fail(2);
        return false;
    }
    return true;
}

void TKeyedFile::WriteHeader(FileHandle& file, std::uint16_t recLen, std::int32_t counter) {
    std::vector<std::uint8_t> header(recLen + 1u, 0);
    PutU16(header.data(), kHeaderMark);
    PutU16(header.data() + 4, recLen);
    PutI32(header.data() + 6, counter);
    int rc = file.Write(0, header.data(), header.size());
    if (rc != kNoError) Fatal(-rc);
}

void TKeyedFile::CreateFile() {
    CreateFileAt(DataPath());
}

void TKeyedFile::CreateFileAt(const std::string& path) {
    RecLen = std::clamp(RecLen, kMinRecLen, kMaxRecLen);
    HeaderCounter = 0;
    SlotSize = static_cast<std::uint16_t>(RecLen + 1);
    if (data_.IsOpen()) data_.Close();
    int rc = data_.Create(path, kKeyedCreateMode);
    if (rc != kNoError) Fatal(-rc);
    WriteHeader(data_, RecLen, 0);
    RecBuf.assign(SlotSize, 0);
}

// Made under a passing name beside the file and given its own name only once
// its header is written: a station stopped while making it leaves no file
// without a header, which every station would refuse to open from then on.
// The caller holds the update lock, so no other station makes it meanwhile.
void TKeyedFile::MakeDataFile() {
    const std::string path = DataPath();
    passing_ = path + ".~" + std::to_string(getpid());
    CreateFileAt(passing_);
    InitNewFile();
    if (data_.IsOpen()) data_.Close();
    const int rc = MoveFile(passing_, path);
    DeleteFile(std::exchange(passing_, std::string()));
    if (rc != kNoError && rc != kErrorFileExists) Fatal(-rc);
}

void TKeyedFile::InitCopy(std::string_view path, std::uint16_t recLen) {
    Close();
    folderOverride_ = FileDirectory(path);
    nameOverride_ = std::string(path.substr(folderOverride_.size()));
    if (folderOverride_.empty()) folderOverride_ = ".\\";
    InitDefaults();
    Mode = 3;
    RecLen = recLen;
    CreateFile();
    keyListsMade_ = false;
    LoadedTo = 0;
    Cursor = 0;
}

void TKeyedFile::Close() {
    if (data_.IsOpen()) {
        int rc = kNoError;
        if ((Mode == 2 || Mode == 3) && SlotSize >= kHeaderBytes) {
            std::uint8_t counter[4];
            PutI32(counter, HeaderCounter);
            rc = data_.Write(6, counter, sizeof counter);
        }
        data_.Close();
        if (rc != kNoError) Fatal(-rc);
    }
    ReleaseLock();
    RecBuf.clear();
    RecBuf.shrink_to_fit();
    keyList_.clear();
    secondKeyList_.clear();
    keyListsMade_ = false;
    LoadedTo = 0;
    Cursor = 0;
}

// --- slots

std::int32_t TKeyedFile::SlotCount() {
    if (!data_.IsOpen() || SlotSize == 0) return 0;
    std::int64_t size = 0;
    int rc = data_.Size(&size);
    if (rc != kNoError) Fatal(-rc);
    std::int64_t slots = size / SlotSize;
    return static_cast<std::int32_t>(
        std::min<std::int64_t>(slots, std::numeric_limits<std::int32_t>::max()));
}

void TKeyedFile::ReadSlot(std::int32_t slot, std::uint8_t* into) {
    if (!data_.IsOpen()) Fatal(-kErrorFileNotOpen);
    if (slot < 1) Fatal(4);
    std::size_t done = 0;
    int rc = data_.Read(static_cast<std::int64_t>(slot) * SlotSize, into, SlotSize, &done);
    if (rc != kNoError) Fatal(-rc);
    if (done < SlotSize) Fatal(-kErrorDiskRead);
}

void TKeyedFile::WriteSlot(std::int32_t slot, const std::uint8_t* from) {
    if (!data_.IsOpen()) Fatal(-kErrorFileNotOpen);
    if (slot < 1) Fatal(4);
    int rc = data_.Write(static_cast<std::int64_t>(slot) * SlotSize, from, SlotSize);
    if (rc != kNoError) Fatal(-rc);
}

std::string_view TKeyedFile::RecordKey(const std::uint8_t* data, std::size_t length) {
    if (length == 0 || data[0] >= length) Fatal(3);
    return {reinterpret_cast<const char*>(data + 1), data[0]};
}

std::string TKeyedFile::NormalKey(std::string_view key) const {
    std::string normal(key);
    if (UpperKeys) UpperCaseCz(normal, FileCodePage);
    return normal;
}

void TKeyedFile::CopyOut(const std::uint8_t* slotData, void* buffer) const {
    std::memset(buffer, 0, RecLen);
    std::memcpy(buffer, slotData, std::min<std::size_t>(SlotSize - 1u, RecLen));
}

// --- keys

void TKeyedFile::AddKeys(std::int32_t slot, const std::uint8_t* data) {
    const std::size_t dataLength = SlotSize - 1u;
    std::string key = NormalKey(RecordKey(data, dataLength));
    auto at = std::lower_bound(keyList_.begin(), keyList_.end(), key,
                               [](const KeyEntry& e, const std::string& k) { return e.key < k; });
    bool listed = at != keyList_.end() && at->key == key;
    if (!listed) {
        keyList_.insert(at, KeyEntry{key, slot});
    } else if (KeyDuplicates == kListDuplicates) {
        auto after =
            std::upper_bound(at, keyList_.end(), key,
                             [](const std::string& k, const KeyEntry& e) { return k < e.key; });
        keyList_.insert(after, KeyEntry{key, slot});
        DuplicateKeys.push_back(key);
    } else if (KeyDuplicates == kRefuseDuplicate) {
        if (RecBuf.size() == SlotSize) std::memcpy(RecBuf.data() + 1, data, dataLength);
        Fatal(5);
    }
    // The second key sees the record in the current layout, zero-extended.
    std::vector<std::uint8_t> record(RecLen);
    CopyOut(data, record.data());
    std::string second;
    SecondKey(record.data(), second);
    if (!second.empty()) {
        auto after =
            std::upper_bound(secondKeyList_.begin(), secondKeyList_.end(), second,
                             [](const std::string& k, const KeyEntry& e) { return k < e.key; });
        secondKeyList_.insert(after, KeyEntry{std::move(second), slot});
    }
}

void TKeyedFile::LoadKeys() {
    if (!keyListsMade_ || !data_.IsOpen()) return;
    const std::int32_t slots = SlotCount();
    if (slots <= LoadedTo + 1) return;
    const std::size_t perChunk = std::max<std::size_t>(1, kLoadChunkBytes / SlotSize);
    std::vector<std::uint8_t> chunk(perChunk * SlotSize);
    for (std::int32_t first = LoadedTo + 1; first < slots;) {
        std::size_t count =
            std::min<std::size_t>(perChunk, static_cast<std::size_t>(slots - first));
        std::size_t done = 0;
        int rc = data_.Read(static_cast<std::int64_t>(first) * SlotSize, chunk.data(),
                            count * SlotSize, &done);
        if (rc != kNoError) Fatal(-rc);
        if (done < count * SlotSize) Fatal(-kErrorDiskRead);
        for (std::size_t i = 0; i < count; ++i) {
            const std::uint8_t* slot = chunk.data() + i * SlotSize;
            if ((slot[0] & kRecordDeleted) == 0) {
                AddKeys(first + static_cast<std::int32_t>(i), slot + 1);
            }
        }
        first += static_cast<std::int32_t>(count);
    }
    LoadedTo = slots - 1;
}

bool TKeyedFile::Find(std::string_view key) {
    FoundActive = false;
    FoundIndex = -1;
    if (!keyListsMade_ || !data_.IsOpen()) return false;
    LoadKeys();
    const std::string normal = NormalKey(key);
    for (;;) {
        auto at =
            std::lower_bound(keyList_.begin(), keyList_.end(), normal,
                             [](const KeyEntry& e, const std::string& k) { return e.key < k; });
        if (at == keyList_.end() || at->key != normal) return false;
        CurrentPos = at->record;
        ReadSlot(CurrentPos, RecBuf.data());
        if ((RecBuf[0] & kRecordDeleted) == 0) {
            FoundIndex = static_cast<std::int32_t>(at - keyList_.begin());
            FoundActive = true;
            return true;
        }
        // Deleted by another station since the key was listed: the slot is
        // dead, and a new record of the key must not meet it as a duplicate.
        const std::int32_t dead = at->record;
        keyList_.erase(at);
        std::erase_if(secondKeyList_, [dead](const KeyEntry& e) { return e.record == dead; });
    }
}

bool TKeyedFile::Get(void* buffer) {
    const std::string key(CallerKey(buffer, RecLen));
    if (Find(key)) {
        CopyOut(RecBuf.data() + 1, buffer);
        return true;
    }
    auto* bytes = static_cast<std::uint8_t*>(buffer);
    InitRecord(bytes);
    bytes[0] = static_cast<std::uint8_t>(key.size());
    std::memcpy(bytes + 1, key.data(), key.size());
    CurrentPos = SlotCount();
    if (!RecBuf.empty()) RecBuf[0] = 0;
    return false;
}

int TKeyedFile::Store(const void* record, int mode, bool modeFromFile) {
    if (!data_.IsOpen()) Fatal(-kErrorFileNotOpen);
    LockFile();
    const bool found = Find(CallerKey(record, RecLen));
    if (modeFromFile) mode = found ? kStoreUpdate : kStoreInsert;
    int result = kStoreDone;
    if (mode == kStoreUpdate && !found) result = kStoreNotFound;
    if (mode != kStoreUpdate && found) result = kStoreExists;
    const bool insert = mode != kStoreUpdate;
    if (result == kStoreDone) {
        std::int32_t slot = CurrentPos;
        if (insert) {
            std::fill(RecBuf.begin(), RecBuf.end(), std::uint8_t{0});
            slot = SlotCount();
        }
        RecBuf[0] &= static_cast<std::uint8_t>(~3u);
        std::memcpy(RecBuf.data() + 1, record, std::min<std::size_t>(SlotSize - 1u, RecLen));
        WriteSlot(slot, RecBuf.data());
        CurrentPos = slot;
    }
    UnlockFile();
    if (result == kStoreDone && insert) LoadKeys();
    return result;
}

int TKeyedFile::Put(const void* record) {
    Store(record, kStoreInsert, true);
    return kStoreDone;
}

void TKeyedFile::Delete(const void* record) {
    if (!data_.IsOpen()) Fatal(-kErrorFileNotOpen);
    LockFile();
    if (Find(CallerKey(record, RecLen))) {
        RecBuf[0] = kRecordDeleted;
        WriteSlot(CurrentPos, RecBuf.data());
        const std::int32_t gone = CurrentPos;
        keyList_.erase(keyList_.begin() + FoundIndex);
        std::erase_if(secondKeyList_, [gone](const KeyEntry& e) { return e.record == gone; });
    }
    UnlockFile();
}

void TKeyedFile::Spare(void*, void*, void*) {}

// --- the update lock

void TKeyedFile::LockFile() {
    if (++LockDepth > 1) return;
    const std::string path = LockPath();
    const auto start = std::chrono::steady_clock::now();
    bool waiting = false;
    int attempts = 0;
    // The lock is an exclusive byte-range lock on the lock file, waited for in
    // the kernel's queue: a waiting station gets it as soon as the holder lets
    // go. Every LockRetryDelay of waiting counts as an attempt and shows the
    // hint; a holder that keeps it past the attempts and KeyedLockTimeoutMs
    // has hung, and the program ends.
    auto tick = [&] {
        ++attempts;
        NotifyLockWait(path, kLockWaitShow);
        waiting = true;
        const auto waited = std::chrono::steady_clock::now() - start;
        return !(attempts >= kLockAttempts &&
                 waited >= std::chrono::milliseconds(KeyedLockTimeoutMs));
    };
    for (;;) {
        // A station's Done holds the file exclusively for a moment while it
        // deletes it: the open waits for that in the kernel's queue.
        int rc = lock_.OpenWaiting(path, kKeyedShareAll, std::max<std::int32_t>(LockRetryDelay, 1),
                                   tick);
        if (rc == kErrorFileNotFound) {
            // Gone (a station's Done deleted it): made and opened in one
            // step, so no delete can come between. A Done that holds it
            // this moment keeps the open out (32, a moment's wait below); one
            // that deletes it after the open is caught once the lock is ours.
            rc = lock_.OpenAlways(path, kKeyedShareAll);
        }
        if (IsMissing(rc)) {
            LockDepth = 0;
            FatalOn(-rc, path);
        }
        if (rc == kErrorSharingViolation) {
            // Made a moment ago and held by a station's Done deleting it, or
            // waited for too long.
            if (!tick()) break;
            continue;
        }
        if (rc == kNoError)
            rc = lock_.LockWaiting(0, 1, std::max<std::int32_t>(LockRetryDelay, 1), tick);
        if (rc == kNoError) {
            // A station's Done may delete the file between our open and our
            // lock: hold only the file that the name still names.
            if (HandleStillAtPath(lock_)) {
                if (waiting) NotifyLockWait(path, kLockWaitClear);
                return;
            }
            lock_.Close();
            continue;
        }
        lock_.Close();
        if (rc != kErrorLockViolation) {
            LockDepth = 0;
            FatalOn(-rc, path);
        }
        break;  // waited too long
    }
    NotifyLockWait(path, kLockWaitClear);
    LockDepth = 0;
    Fatal(6);
}

void TKeyedFile::UnlockFile() {
    if (LockDepth <= 0) return;
    if (--LockDepth == 0 && lock_.IsOpen()) lock_.Close();
}

void TKeyedFile::ReleaseLock() {
    if (lock_.IsOpen()) lock_.Close();
    LockDepth = 0;
}

void TKeyedFile::DeleteLockFileIfFree(const std::string& path) {
    if (LockName.empty()) return;
    // Deleted only while held here exclusively: a station that holds it (or
    // is just opening it) keeps it, and one that opened it a moment before
    // the delete sees that it is gone (LockFile) and opens it afresh.
    FileHandle held;
    if (held.Open(path, kKeyedLockMode) != kNoError) return;
    DeleteFile(path);
    held.Close();
}

// --- key order

void TKeyedFile::ReadNext(void* buffer) {
    if (Cursor < 0 || Cursor >= static_cast<std::int32_t>(keyList_.size())) {
        IndexArg = Cursor;
        Fatal(7);
    }
    ReadSlot(keyList_[static_cast<std::size_t>(Cursor)].record, RecBuf.data());
    CopyOut(RecBuf.data() + 1, buffer);
    ++Cursor;
}

bool TKeyedFile::AtEnd() const {
    return Cursor >= static_cast<std::int32_t>(keyList_.size());
}

std::int32_t TKeyedFile::KeyCountOf() {
    if (keyListsMade_) return static_cast<std::int32_t>(keyList_.size());
    return std::max(SlotCount() - 1, 0);
}

std::int32_t TKeyedFile::DeadSlots() {
    if (!keyListsMade_) return 0;
    return std::max(SlotCount() - static_cast<std::int32_t>(keyList_.size()) - 1, 0);
}

// --- reorganisation

bool TKeyedFile::Reorganize() {
    if (!data_.IsOpen() || !keyListsMade_) return false;
    const int shareMode = data_.OpenMode();
    const std::string path = DataPath();
    // Held exclusively for the whole run: the open fails while any other
    // station has the file open, and no station can open it meanwhile.
    data_.Close();
    int rc = data_.Open(path, kKeyedLockMode);
    if (rc == kErrorSharingViolation) {
        if (OpenData(shareMode)) LoadKeys();
        return false;
    }
    if (rc != kNoError) Fatal(-rc);
    LoadKeys();

    const auto keys = static_cast<std::int32_t>(keyList_.size());
    // The copy goes to this run's own folder, which no other run or user can
    // write, never to a folder that every run of the user shares.
    if (!RunWorkFolderMade()) {
        if (int made = MakeWorkFolder()) Fatal(-made);
    }
    std::string folderHost = HostPath(WorkFolder);
    while (folderHost.size() > 1 && folderHost.back() == '/') folderHost.pop_back();
    if (int made = EnsurePrivateFolder(folderHost)) Fatal(-made);
    OpenProgressWindow("Reorganizace souboru "_kam.str() + DataName, 0, keys);
    const std::string copyPath = AddBackslash(WorkFolder) + DataName;
    TKeyedFile copy;
    copy.InitCopy(copyPath, RecLen);
    std::vector<std::uint8_t> slot(copy.SlotSize, 0);
    std::int32_t copied = 0;
    Cursor = 0;
    while (!AtEnd()) {
        ReadNext(slot.data() + 1);
        SetProgressWindowPos(Cursor);
        // A record that a station deleted after this one listed its key.
        if ((RecBuf[0] & kRecordDeleted) != 0) continue;
        copy.WriteSlot(++copied, slot.data());
    }
    CloseProgressWindow();

    // The copy stays held, so that no other run on this machine can empty or
    // replace it, until it is copied over the data file (written beside it
    // and renamed over it: never half-written) and deleted.
    int replaced = kNoError;
    if (copied > 0) replaced = CopyFile(copyPath, path, false);
    DeleteFile(copyPath);
    copy.Done();
    data_.Close();
    if (replaced != kNoError) Fatal(-replaced);
    Close();
    return true;
}

}  // namespace kavlen
