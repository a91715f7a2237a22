#pragma once
// TAccessCollectionF: an access collection whose lines are the keys of the
// live records of an indexed file, in byte-wise key order. With
// RecordLocking a record that a user edits carries the file's edit mark from
// TakeOut to TakeIn, so that no other station edits it at the same time.
//
//     TAccessCollectionF orders(&file, 0);
//     orders.RecordLocking = true;
//     orders.ItemName = "Objednávku;ji"_kam;
//     RunListCommand(orders, kCmEdit, line, factory);

#include <cstdint>
#include <string>
#include <string_view>

#include "base/access_collection.h"
#include "base/storage/indexed_file.h"

namespace kavlen {

// Flag bits of the constructor.
inline constexpr std::uint32_t kAccessNoLoad = 1;           // do not load the keys
inline constexpr std::uint32_t kAccessClearStaleMarks = 2;  // clear edit marks while loading

// Results of ReadLocked (LockState).
inline constexpr std::int16_t kLockTaken = 0;
inline constexpr std::int16_t kLockHeldElsewhere = 1;
inline constexpr std::int16_t kLockNotFound = 2;
inline constexpr std::int16_t kLockDeletedElsewhere = 3;

class TAccessCollectionF : public TAccessCollection {
public:
    TAccessCollectionF(TIndexedFile* file, std::uint32_t flags);
    // When OwnsFile: the file's Done and its release.
    ~TAccessCollectionF() override;

    // Reads the keys of the live records under the update lock; with
    // clearStaleMarks also clears every edit mark it meets. Each record read
    // is shown to RecordLoaded first.
    void LoadKeys(bool clearStaleMarks);
    // Inserts a copy of the key when AcceptKey allows it.
    void AddKey(std::string_view key);

    virtual bool AcceptKey(std::string_view key);
    virtual void BeforeWrite(void* record);
    virtual bool CanDelete(void* record);
    // After a record was deleted, still under the file lock.
    virtual void AfterDelete(void* record);

    int Compare(Key key1, Key key2) override;
    void FreeItem(Item item) override;
    // The line is the key.
    void GetText(std::int32_t index, std::string& line) override;
    std::int32_t RecordSize() override;

    const std::string& KeyAt(std::int32_t index) const;
    void SetNew(void* record) override;
    void TakeOut(std::int32_t index, void* record) override;
    void TakeIn(void* record) override;
    bool ConfirmDelete(void* record) override;

    bool ReadLocked(std::int32_t index, void* record);
    bool FindRecord(std::int32_t index, void* record);
    bool TryLock(void* record);
    void StoreRecord(void* record);
    void UnlockRecord(void* record);
    bool IsRecordActive(void* record);
    void LockFile();
    void UnlockFile();
    // The first ";"-separated part of ItemName (the item as an object).
    std::string ItemNameWord() const;
    // Offers to clear the edit mark of the line's record.
    void ConfirmUnlock(std::int32_t index);

    TIndexedFile* File = nullptr;
    bool RecordLocking = false;
    bool OwnsFile = false;
    std::string ItemName;  // file code page, at most 40 characters: "Objednávku;ji"
    std::int16_t LockState = kLockNotFound;
    bool Found = false;

protected:
    // A record LoadKeys read (as the file holds it, before its edit mark is
    // cleared), live or not; for a list that notes more of its records.
    virtual void RecordLoaded(const void* /*record*/, bool /*live*/) {}

private:
    std::string ItemNamePart(int part) const;
    // Inserts the key at its sorted place and makes it Current.
    void PutBackKey(std::string_view key);
};

}  // namespace kavlen
