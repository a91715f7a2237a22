#include "base/storage/access_collection_file.h"

#include <algorithm>
#include <memory>
#include <vector>

#include "base/messages/message_box.h"
#include "base/text/code_page_literal.h"

namespace kavlen {
namespace {

std::int32_t InitialLimit(const TIndexedFile* file) {
    return file ? std::max(100, file->TotalRecords()) : 10;
}
std::int32_t InitialDelta(const TIndexedFile* file) {
    return file ? std::max(10, file->TotalRecords() / 20) : 10;
}

}  // namespace

TAccessCollectionF::TAccessCollectionF(TIndexedFile* file, std::uint32_t flags)
    : TAccessCollection(InitialLimit(file), InitialDelta(file)), File(file) {
    HoldStrings();
    CreateCache(100);
    if ((flags & kAccessNoLoad) == 0) LoadKeys((flags & kAccessClearStaleMarks) != 0);
}

TAccessCollectionF::~TAccessCollectionF() {
    if (OwnsFile && File) {
        File->Done();
        delete File;
        File = nullptr;
    }
}

void TAccessCollectionF::LoadKeys(bool clearStaleMarks) {
    if (!File) return;
    File->LockWhole();
    File->First();
    const std::int32_t records = File->TotalRecords();
    std::string key;
    for (std::int32_t i = 0; i < records && File->OK() && !File->Eof(); ++i) {
        const bool live = File->ReadSEKey(key);
        if (!File->OK()) break;
        RecordLoaded(File->Buffer(), live);
        if (!live) continue;
        AddKey(key);
        // The record just read is in the buffer and is the last one read.
        if (clearStaleMarks && File->IsLockedBuf()) {
            File->SetLockedBuf(false);
            File->UpdateLastBuf();
        }
    }
    File->UnlockWhole();
}

void TAccessCollectionF::AddKey(std::string_view key) {
    if (!AcceptKey(key)) return;
    // Keys mostly come in ascending order: one past the last goes to the end.
    if (Count() > 0 && std::string_view(KeyAt(Count() - 1)) < key) {
        auto item = std::make_unique<std::string>(key);
        AtInsert(Count(), item.get());
        item.release();
        return;
    }
    InsertOrFree(new std::string(key));
}

bool TAccessCollectionF::AcceptKey(std::string_view key) {
    // Keys mostly come in ascending order: one past the last is no duplicate.
    if (Count() > 0 && std::string_view(KeyAt(Count() - 1)) < key) return true;
    std::string probe(key);
    std::int32_t index = 0;
    return !Search(&probe, index);
}

void TAccessCollectionF::BeforeWrite(void* /*record*/) {}
bool TAccessCollectionF::CanDelete(void* /*record*/) {
    return true;
}
void TAccessCollectionF::AfterDelete(void* /*record*/) {}

int TAccessCollectionF::Compare(Key key1, Key key2) {
    const int order =
        static_cast<const std::string*>(key1)->compare(*static_cast<const std::string*>(key2));
    return order < 0 ? -1 : (order > 0 ? 1 : 0);
}

void TAccessCollectionF::FreeItem(Item item) {
    FreeString(item);
}

void TAccessCollectionF::GetText(std::int32_t index, std::string& line) {
    line = KeyAt(index);
}

std::int32_t TAccessCollectionF::RecordSize() {
    return File ? File->RecLen() : 0;
}

const std::string& TAccessCollectionF::KeyAt(std::int32_t index) const {
    return *ItemAt<std::string>(index);
}

void TAccessCollectionF::SetNew(void* record) {
    if (File) File->InitRecord(record);
}

bool TAccessCollectionF::ReadLocked(std::int32_t index, void* record) {
    LockState = kLockNotFound;
    if (!File) return false;
    LockState = kLockTaken;
    File->InitRecord(record);
    SetRecordKey(record, File->RecLen(), KeyAt(index));
    if (RecordLocking) File->LockWhole();
    bool found = false;
    File->ReadIS(record, found);
    Found = found && File->OK();
    if (!Found) {
        LockState = kLockNotFound;
    } else if (!File->IsActive(record)) {
        LockState = kLockDeletedElsewhere;
    } else if (RecordLocking) {
        if (File->IsLocked(record)) {
            LockState = kLockHeldElsewhere;
        } else {
            File->SetLocked(record, true);
            File->Store(record, true);
            File->SetLocked(record, false);
        }
    }
    if (RecordLocking) File->UnlockWhole();
    // The refusals are shown once the file's update lock is let go: a box
    // waiting for its OK under the lock would stop every other station.
    if (LockState == kLockDeletedElsewhere)
        ShowErrorBox(ItemNameWord() + " zrušila jiná stanice."_kam.str());
    else if (LockState == kLockHeldElsewhere)
        ShowErrorBox(ItemNameWord() + " uzamkla jiná stanice"_kam.str());
    return LockState == kLockTaken;
}

void TAccessCollectionF::TakeOut(std::int32_t index, void* record) {
    ReadLocked(index, record);
    if (LockState != kLockHeldElsewhere) {
        AtFree(index);
        ClearCache();
    }
    NoDialog = LockState != kLockTaken;
}

// A record that TakeOut could not deliver is never written back: one held by
// another station keeps its line and its mark, and one that is missing or
// deleted leaves the list instead of coming back as a blank or dead record.
void TAccessCollectionF::TakeIn(void* record) {
    if (!File) return;
    if (!IsNew && LockState != kLockTaken) return;
    const std::string key(RecordKey(record, File->RecLen()));
    if (Accepted || RecordLocking) {
        File->LockWhole();
        File->SetLocked(record, false);
        Found = File->KeyFound(key);
        const bool refused = IsNew && Found && File->LastFoundActive;
        if (refused) {
            // Let go before the box, as every refusal of the list is.
            File->UnlockWhole();
            ShowErrorBox("POZOR! "_kam.str() + ItemNameWord() + " " + key +
                         " již existuje."_kam.str());
            return;
        }
        if (File->OK()) {
            BeforeWrite(record);
            File->Store(record, Found);
        }
        File->UnlockWhole();
    }
    PutBackKey(key);
}

void TAccessCollectionF::PutBackKey(std::string_view key) {
    auto* item = new std::string(key);
    std::int32_t index = 0;
    if (Search(item, index)) {
        delete item;
    } else {
        AtInsert(index, item);
    }
    Current = index;
    ClearCache();
}

bool TAccessCollectionF::ConfirmDelete(void* record) {
    if (!File) return false;
    const bool confirmed = TAccessCollection::ConfirmDelete(record) && CanDelete(record);
    if (confirmed) {
        File->LockWhole();
        File->Delete(record);
        AfterDelete(record);
        File->UnlockWhole();
    }
    return confirmed;
}

bool TAccessCollectionF::FindRecord(std::int32_t index, void* record) {
    if (!File) return Found = false;
    SetRecordKey(record, File->RecLen(), KeyAt(index));
    bool found = false;
    File->ReadIS(record, found);
    Found = found && File->OK();
    return Found;
}

bool TAccessCollectionF::TryLock(void* record) {
    bool found = false;
    return File && File->TryLockRecord(record, found);
}

void TAccessCollectionF::StoreRecord(void* record) {
    if (File) File->Store(record, true);
}

void TAccessCollectionF::UnlockRecord(void* record) {
    if (File) File->ReleaseRecord(record);
}

bool TAccessCollectionF::IsRecordActive(void* record) {
    return File && File->IsActive(record);
}

void TAccessCollectionF::LockFile() {
    if (File) File->LockWhole();
}

void TAccessCollectionF::UnlockFile() {
    if (File) File->UnlockWhole();
}

std::string TAccessCollectionF::ItemNamePart(int part) const {
    std::string_view rest(ItemName);
    for (int i = 0; i < part; ++i) {
        const auto semicolon = rest.find(';');
        if (semicolon == std::string_view::npos) return {};
        rest.remove_prefix(semicolon + 1);
    }
    return std::string(rest.substr(0, rest.find(';')));
}

std::string TAccessCollectionF::ItemNameWord() const {
    return ItemNamePart(0);
}

// The question is asked without the update lock, so that other stations go
// on while the user answers; the mark is cleared under it.
void TAccessCollectionF::ConfirmUnlock(std::int32_t index) {
    if (!File || index < 0 || index >= Count()) return;
    std::vector<std::uint8_t> record(static_cast<std::size_t>(std::max(File->RecLen(), 1)), 0);
    if (!FindRecord(index, record.data()) || !File->IsActive(record.data()) ||
        !File->IsLocked(record.data()))
        return;
    const std::string question =
        "POZOR! "_kam.str() + ItemNamePart(0) + " může používat jiná stanice."_kam.str() + "\r" +
        "Opravdu "_kam.str() + ItemNamePart(1) + " chcete odemknout?"_kam.str();
    if (!AskYesNo(question)) return;
    File->LockWhole();
    if (File->KeyFound(KeyAt(index))) File->ReleaseCurrent();
    File->UnlockWhole();
}

}  // namespace kavlen
