#pragma once
// TKeyedFile: a keyed file of fixed-length records, each behind a flag byte,
// whose keys are held in memory in sorted lists that map a key to its record
// number. Records are only appended or rewritten in place; a deleted record
// keeps its slot (flag bit 0) until the file is reorganised.
//
//     class NotesFile : public TKeyedFile {
//         void SetDefaults() override { DataName = "NOTES.DAT"; LockName = "NOTES.LCK"; RecLen =
//         80; KeyFlags = 3; }
//     };
//     NotesFile notes;
//     notes.Init();                      // opens, creating the file (KeyFlags bit 1)
//     notes.Put(record);                 // insert or update under the update lock
//     bool found = notes.Get(buffer);    // buffer holds the key; zero-extended record out
//     notes.Done();
//
// File layout: slots of R + 1 bytes, R the record length of the header. Slot
// 0 is the header (0xFFFF, 0, R, a 32-bit counter, zeros); every later slot is
// a flag byte (bit 0 = deleted) and R bytes of record data that begin with the
// key, a length-prefixed string. Integers are little-endian.
//
// Stations. Updates of all stations are serialised by the lock file (Folder +
// LockName): a station holds it open with an exclusive byte-range lock for as
// long as it writes. A station that waits does so in the kernel's queue of
// that lock, so it gets the lock as soon as the holder lets go; the lock-wait
// hint is shown every LockRetryDelay milliseconds meanwhile, and a lock held
// past 1000 such attempts and KeyedLockTimeoutMs ends the program. Done
// deletes the lock file only while it holds it exclusively; a station that
// meets that moment waits for it in the kernel's queue, and one that finds
// the file gone makes and opens it in one step, so a delete never comes
// between the two and the lock is only ever taken on the file the name still
// names. A lock file that cannot be made is named in the fatal text. Readers
// take no lock: Find first reads the records that other stations appended
// since the last look.
//
// Crashes. A record is written with one write, so a station that dies or
// whose write fails leaves the record whole or not there; an insert is
// appended at the end of what the file holds, under the lock. Reorganize
// writes its copy in the run's own work folder and puts it in place only
// when it is complete. Walked write by write, with stations killed and
// writes failing while eleven others insert, in keyed_file_crash_test.cpp.
//
// Errors. Codes 1 and 2 at open (missing file, bad header) show the text in
// the library error box and leave the object closed with OK false; every
// other error (input/output, a damaged record, a duplicate key, a lock that
// never comes) closes the object and ends the program through LibFatalError.
// Every count and length read from the file is checked first.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/file_handle.h"

namespace kavlen {

// KeyFlags bits.
inline constexpr std::uint16_t kKeepKeyLists = 1;
inline constexpr std::uint16_t kCreateWhenMissing = 2;

// KeyDuplicates values: what the key list does with a key it already holds.
inline constexpr std::uint8_t kIgnoreDuplicate = 0;
inline constexpr std::uint8_t kListDuplicates = 1;
inline constexpr std::uint8_t kRefuseDuplicate = 2;

// Store modes and results.
inline constexpr int kStoreInsert = 0;
inline constexpr int kStoreUpdate = 1;
inline constexpr int kStoreDone = 0;
inline constexpr int kStoreNotFound = 1;
inline constexpr int kStoreExists = 3;

// Record flag bits.
inline constexpr std::uint8_t kRecordDeleted = 1;

// Open modes of the files.
inline constexpr int kKeyedShareAll = kOpenReadWrite | kShareDenyNone;   // 66
inline constexpr int kKeyedCreateMode = kOpenWrite | kShareExclusive;    // 17
inline constexpr int kKeyedLockMode = kOpenReadWrite | kShareExclusive;  // 18

// Milliseconds LockFile waits for another station's update lock before the
// program ends with error 6; that long a hold means a station that hangs.
extern std::int32_t KeyedLockTimeoutMs;

class TKeyedFile {
public:
    struct KeyEntry {
        std::string key;
        std::int32_t record = 0;
    };

    TKeyedFile() = default;
    // Closes (never deletes the lock file; that is Done's).
    virtual ~TKeyedFile();
    TKeyedFile(const TKeyedFile&) = delete;
    TKeyedFile& operator=(const TKeyedFile&) = delete;

    // --- virtual operations
    // Close, then deletes the lock file unless another station holds it.
    virtual void Done();
    // Sets Folder, DataName, LockName, RecLen, KeyFlags, ... of a concrete file.
    virtual void SetDefaults() {}
    // Called after a new file has been created (the file is open then).
    virtual void InitNewFile() {}
    // The second key of a record (RecLen bytes) for SecondKeyList; empty: none.
    virtual void SecondKey(const std::uint8_t* data, std::string& key);
    // Fills a fresh record of RecLen bytes: zeros.
    virtual void InitRecord(std::uint8_t* data);
    // The message of an error code in the screen code page.
    virtual std::string ErrorText(int code);
    // Reserved for descendants; nothing in the base.
    virtual void Spare(void* first, void* second, void* third);

    // --- opening and closing
    // Clears the folder and name overrides, opens with mode 66; LockDepth 0.
    void Init();
    // See the file's comment; mode is the share mode of the data file.
    void Open(int openMode);
    // A copy for reorganisation: Folder and DataName from the path, LockName
    // its base name with ".LCK", Mode 3, RecLen given; created at once.
    void InitCopy(std::string_view path, std::uint16_t recLen);
    // Modes 2 and 3 write the header counter; closes the data file, releases
    // the update lock and frees the buffer and key lists.
    void Close();
    // OK true, the defaults, the overrides of InitCopy, SetDefaults, "\".
    void InitDefaults();
    // Reads the header of the closed data file: true when it is sound, with
    // SlotSize and HeaderCounter set. A bad header is error 2 (not fatal).
    bool CheckHeader();
    // Creates the data file with its header (error -n ends the program).
    void CreateFile();
    // Makes the missing data file whole beside it and then gives it its name.
    void MakeDataFile();
    // Adds the keys of the records appended since LoadedTo.
    void LoadKeys();

    // --- records (buffers of RecLen bytes)
    // Looks the key up; the answer is FoundActive.
    bool Find(std::string_view key);
    // The record whose key the buffer holds, zero-extended to RecLen; when
    // none, InitRecord with the key put back and CurrentPos the append slot.
    bool Get(void* buffer);
    // Insert (mode 0) or update (mode 1) under the update lock; with
    // modeFromFile the mode is update when the key is found. Answers 0 done,
    // 1 update of a missing key, 3 insert of an existing key.
    int Store(const void* record, int mode, bool modeFromFile);
    // Store with the mode from the file.
    int Put(const void* record);
    // Marks the record of the buffer's key deleted, under the update lock.
    void Delete(const void* record);
    // The nested update lock.
    void LockFile();
    void UnlockFile();
    // The record at Cursor in key order into the buffer; Cursor + 1.
    void ReadNext(void* buffer);
    bool AtEnd() const;
    std::int32_t KeyCountOf();
    std::int32_t DeadSlots();
    std::uint16_t FileRecLen() const { return static_cast<std::uint16_t>(SlotSize - 1); }
    // Rewrites the file in key order without its deleted records, through a
    // copy in the run's own work folder (made here when the run has none). Runs only
    // when no other station has the data file open (the file is held
    // exclusively meanwhile); answers false, changing nothing, otherwise.
    // The object is closed afterwards.
    bool Reorganize();

    // --- facts
    bool IsOpen() const { return data_.IsOpen(); }
    std::string DataPath() const { return Folder + DataName; }
    std::string LockPath() const { return Folder + LockName; }
    const std::vector<KeyEntry>& KeyList() const { return keyList_; }
    const std::vector<KeyEntry>& SecondKeyList() const { return secondKeyList_; }

    std::string Folder;
    std::string DataName;
    std::string LockName;
    std::uint16_t RecLen = 10;
    std::uint16_t KeyFlags = kKeepKeyLists;
    std::uint8_t KeyDuplicates = kRefuseDuplicate;
    std::vector<std::string> DuplicateKeys;
    bool OK = false;
    bool FoundActive = false;
    std::int32_t Cursor = 0;
    std::int32_t FoundIndex = -1;
    bool UpperKeys = false;
    std::uint16_t SlotSize = 0;
    std::uint16_t Mode = 0;
    std::vector<std::uint8_t> RecBuf;
    std::int32_t CurrentPos = 0;
    std::int32_t LoadedTo = 0;
    std::int32_t HeaderCounter = 0;
    std::int32_t LockDepth = 0;
    std::int32_t KeyCount = 0;
    std::int32_t IndexArg = 0;

private:
    bool KeyListsKept() const { return (KeyFlags & kKeepKeyLists) != 0; }
    std::string NormalKey(std::string_view key) const;
    // The key of record data of `length` bytes; a length byte beyond the data is damage.
    std::string_view RecordKey(const std::uint8_t* data, std::size_t length);
    std::int32_t SlotCount();
    void ReadSlot(std::int32_t slot, std::uint8_t* into);
    void WriteSlot(std::int32_t slot, const std::uint8_t* from);
    void AddKeys(std::int32_t slot, const std::uint8_t* data);
    void CopyOut(const std::uint8_t* slotData, void* buffer) const;
    bool OpenData(int openMode);
    void ReleaseLock();
    void DeleteLockFileIfFree(const std::string& path);
    void WriteHeader(FileHandle& file, std::uint16_t recLen, std::int32_t counter);
    // Creates the file at `path` with its header (error -n ends the program).
    void CreateFileAt(const std::string& path);
    void Fail(int code);
    [[noreturn]] void Fatal(int code);
    // Fatal with the text naming `path` (the lock file) instead of the data file.
    [[noreturn]] void FatalOn(int code, const std::string& path);

    FileHandle data_;
    FileHandle lock_;
    std::vector<KeyEntry> keyList_;
    std::vector<KeyEntry> secondKeyList_;
    bool keyListsMade_ = false;
    std::string folderOverride_;
    std::string nameOverride_;
    std::string errorFile_;  // the file a fatal text names, when not the data file
    std::string passing_;    // the new data file while MakeDataFile makes it
};

}  // namespace kavlen
