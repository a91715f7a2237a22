#pragma once
// TIndexedFile: the keyed record file of the agendas, shared by the stations.
//
// On disk the file is a row of equal slots of L + 4 bytes (L = the record
// length). Slot 0 holds the 14-byte IndexedFileHeader followed by the owner's
// own header fields; slot n (from 1) holds data record n: L bytes of data
// that begin with the key (a length-prefixed string), a 16-bit link to the
// next record in key order and a signed 16-bit block count. All integers are
// little-endian. Records 1 to SortedCount lie physically in key order; records
// added later are appended and linked into the chain. A sparse block index in
// memory (TBlockIndex, one entry per BlockFactor records of the ordered part)
// makes a keyed search one binary search and a walk through one block.
//
//     TIndexedFile orders;
//     OrderHeader header;
//     orders.InitOrCreate("KVO01.DAT", sizeof(Order), 20, &header);
//     orders.LockWhole();                 // the update protocol
//     bool found = false;
//     orders.ReadIS(&order, found);       // `order` starts with the key
//     ... change `order` ...
//     orders.Store(&order, found);        // update in place or insert
//     orders.UnlockWhole();
//
// Stations. Every update runs under the update lock, a byte-range lock on
// slot 0 (LockWhole / UnlockWhole). A station that cannot have it waits in
// the kernel's queue of the lock, so it gets the lock as soon as the holder
// lets go, and a station that has just let go steps back while others wait;
// the lock-wait hint is shown every LockRetryDelay meanwhile. Reads take no
// lock: a read over bytes another station locks waits and reads again. A
// keyed search re-reads the header first (once for a read scope, below) and
// finds the records appended since the ordered part through an in-memory
// index of them (key, slot), which catches up from the header's Total: a
// search is a binary search over the blocks, one block read and a look-up in
// that index, however many records were added. Logical numbers (ReadInd)
// follow the block counts; FoundLogicalNo counts this station's own view
// until the file is opened again. Inserts change the block counts of the file
// (block 0's count in the header) under the update lock, so no station's
// increment is lost. A record that a user edits carries an edit mark inside
// the record (SetLocked / IsLocked of the descendant): TryLockRecord refuses
// a marked record to every other station.
//
// Crashes. A station may die, or a write may fail, between any two writes.
// An insert writes (1) the new record beyond Total, (2) at the tail, the
// tail's link to it, (3) the header that counts it, (4) in the middle, its
// predecessor's link to it, (5) its block's count. So after any prefix:
// - every record whose insert returned is in the chain exactly once, in key
//   order, and every station (also one that has the file open) reads the
//   file correctly: no link leads beyond Total, and a record counted but not
//   yet linked is simply not met by a walk;
// - the record of an insert that did not return is either absent (a slot
//   beyond Total, which no link reaches; the next insert writes over it or
//   cuts it off) or present and linked by the next insert;
// - the next insert repairs first, under the lock: it links the last record
//   when the chain does not reach it and sets its block count, so header and
//   block counts agree with the records again. A station that only reads
//   runs the same repair under the lock at its first read after opening and
//   whenever the header's Total is not the one it last verified, so readers
//   see a right file from the moment the dying station's lock is gone;
// - a store or a delete rewrites one record's data in place (never its link
//   or count): the record is the old or the new one.
// A reorganisation writes a work file and copies it over the file only when
// it is complete, so the file is the old one or the reorganised one; it finds
// the records physically (whole slots beyond Total too), keeps every live
// one, and refuses a file that holds two live records of one key. Each claim is walked write by
// write, with stations killed and writes failing while eleven others insert, in
// indexed_file_crash_test.cpp.
//
// Failures. Every operation clears LastError and sets CurrentOp; a failure
// calls the virtual Error, which builds ErrorMessage (file code page) and
// calls ErrorNotify. The base goes on after an error (the failed operation
// stops; callers test OK()); the agendas' files override ErrorNotify to close
// without updating and end the program. Every count, link and position read
// from the file is checked against the header and the file's size: a damaged
// file gives -17 or -22, never a read outside a buffer.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>
#include "base/files/network_presence.h"

#include "base/storage/block_index.h"
#include "base/storage/std_file.h"

namespace kavlen {

#pragma pack(push, 1)
struct IndexedFileHeader {
    std::uint16_t Head = 0;         // first record in key order; 0 for an empty file
    std::uint16_t Tail = 0;         // last record in key order
    std::uint16_t SortedCount = 0;  // records 1..SortedCount lie physically in key order
    std::uint16_t Total = 0;        // data records, physical 1..Total
    std::uint16_t RecLen = 0;       // the record length L
    std::uint16_t BlockFactor = 0;  // physical records per block
    std::uint16_t Block0Count = 0;  // chain records before physical record 1
};
#pragma pack(pop)
static_assert(sizeof(IndexedFileHeader) == 14);

inline constexpr std::int32_t kIndexedHeaderSize = 14;
inline constexpr std::int32_t kIndexedSlotExtra = 4;  // link and block count
inline constexpr std::int32_t kIndexedMaxRecords = 65534;
inline constexpr std::int32_t kIndexedMinRecLen = 10;
inline constexpr std::int32_t kIndexedMaxRecLen = 65531;  // so that a slot fits 16 bits
inline constexpr std::uint16_t kIndexedNoLink = 65535;  // link of the first record of an empty file

// Error codes of the file (IndexedFileErrorText).
enum IndexedFileError : std::int32_t {
    kIxOutsideFile = -1,      // "log. adresa mimo soubor"
    kIxKeyTooLong = -2,       // "délka klíče > délka věty"
    kIxNoMemory = -3,         // "malá paměť"
    kIxFileNotFound = -10,    // "soubor nenalezen"
    kIxEmptyFile = -11,       // "prázdný soubor, není úv. věta"
    kIxFileTooBig = -12,      // "příliž velký soubor"
    kIxReadPastEnd = -13,     // "čtení za koncem souboru"
    kIxNotOpen = -14,         // "soubor není otevřen"
    kIxKeyedOnly = -15,       // "soubor pro přímý přístup"
    kIxBadStructure = -17,    // "porušena struktura souboru"
    kIxDiskFull = -18,        // "plný disk"
    kIxShortRecord = -19,     // "krátká věta"
    kIxSequentialOnly = -20,  // "soubor pro sekv. přístup"
    kIxAccessDenied = -21,    // "přístup odmítnut"
    kIxBadHeader = -22,       // "porušena úvodní věta"
    kIxWrongHeader = -30,     // "chybná úvodní věta"
};

// Operation codes, named in the error messages (IndexedFileOperationName).
enum IndexedFileOperation : std::int32_t {
    kIxOpResetSE = 1,
    kIxOpRewriteSE = 2,
    kIxOpResetIS = 3,
    kIxOpReadSE = 4,
    kIxOpReadIS = 5,
    kIxOpWriteSE = 6,
    kIxOpWriteIS = 7,
    kIxOpCloseIS = 8,
    kIxOpEofSE = 9,
    kIxOpBofSE = 10,
    kIxOpReadInd = 11,
    kIxOpLock = 12,
    kIxOpUnlock = 13,
    kIxOpReOpen = 14,
    kIxOpReadBuf = 15,
    kIxOpFilePos = 16,
};

// Relations of CompareKeys.
enum KeyRelation : int {
    kKeyLess = 1,
    kKeyLessEqual = 2,
    kKeyGreater = 3,
    kKeyGreaterEqual = 4,
    kKeyEqual = 5
};

// Key orders (CompareMode).
inline constexpr std::int32_t kCompareOrdinal = 0;  // bytes of the length-prefixed strings
inline constexpr std::int32_t kCompareRadix40 = 1;  // both keys unpacked from base-40 words first
inline constexpr std::int32_t kCompareCzech = 2;    // Czech alphabetical order, input code page

// The text of an error code, file code page: the table above for -1 to -22
// and -30, empty for the other codes from -4 to -29; in the English interface
// the base string library's text of group 6, number = code, cut to 40.
std::string IndexedFileErrorText(std::int32_t code);
// "ResetSE", ..., "FilePos" for 1 to 16; empty otherwise.
std::string_view IndexedFileOperationName(std::int32_t operation);

// The key of a record: the characters of its leading length-prefixed string,
// never beyond the record's `recLen` bytes.
std::string_view RecordKey(const void* record, std::int32_t recLen);
// Puts `key` at the start of a record of `recLen` bytes as a length-prefixed
// string (cut to what fits).
void SetRecordKey(void* record, std::int32_t recLen, std::string_view key);

// Reorganize and RebuildIndexedFile may only run when AloneInNetwork
// (base/files/network_presence.h) answers true: their callers ask first.

class TIndexedFile : public TBlockIndex {
public:
    TIndexedFile();
    // Done.
    ~TIndexedFile() override;

    // --- opening and closing
    // RewriteSE.
    void InitRewrite(std::string_view name, std::int32_t recLen, std::int32_t blockFactor,
                     void* header);
    // Creates the file anew for loading in key order with WriteSE; others are
    // denied writing until it is closed. -19 for a record length below 10,
    // -21 when another station holds the file open.
    void RewriteSE(std::string_view name, std::int32_t recLen, std::int32_t blockFactor,
                   void* header);
    // As RewriteSE, for a file that replaces the one of that name: loaded
    // beside it under a passing name and renamed over it at a CloseIS after
    // which the file is whole; after any failure the old file stands and the
    // passing one is gone. Stations keep reading the old file meanwhile.
    void RewriteSEOver(std::string_view name, std::int32_t recLen, std::int32_t blockFactor,
                       void* header);
    // Opens an existing file for reading in chain order (sequential mode).
    // `header` is the caller's header buffer of at least the record length
    // (after Reorganize, the new one): every open copies slot 0 into it.
    void ResetSE(std::string_view name, void* header);
    // ResetIS.
    void InitResetIS(std::string_view name, void* header);
    // Opens an existing file for keyed access (indexed mode) and builds the block index.
    void ResetIS(std::string_view name, void* header);
    // A missing file is created (with its folder), InitNewFile runs on it and
    // it is closed; then ResetIS, waiting while another station's in-use
    // probe holds the file. A file another station makes at the same moment
    // is the one opened: the one made here is dropped, no station's emptied.
    void InitOrCreate(std::string_view name, std::int32_t recLen, std::int32_t blockFactor,
                      void* header);
    // Writes what sequential loading left in memory (header, block counts),
    // frees the block index and closes.
    void CloseIS();
    // Frees and closes without writing anything (for error exits).
    void CloseNoUpdate();
    // Closes and opens the file again; every byte-range lock is released.
    void ReOpen();

    // --- reading
    // Re-reads the header and positions at the first record in key order.
    // True when the file is empty.
    bool First();
    // The next record in chain order (L bytes); -13 after the tail.
    void ReadSE(void* record);
    // As ReadSE for up to `count` records one after another, `stride` bytes
    // apart from `records` on; those the walk has read ahead go from there
    // straight to their place. The number read: fewer at the tail or after a
    // failure (OK() tells which).
    std::int32_t ReadSERun(void* records, std::int32_t count, std::size_t stride);
    // As ReadSE, but only the key (cut to maxLength) and whether the record is live.
    bool ReadSEKey(std::string& key, std::int32_t maxLength = 255);
    // The record at a physical position (nothing for position 0).
    void ReadPhys(std::int32_t position, void* record);
    // Keyed search for the key at the start of `record`; on a hit the record
    // is copied into it. After a hit LastPos() is the record's position; after
    // a miss the position of the record after which the key belongs (0 =
    // before the first).
    void ReadIS(void* record, bool& found);
    // ReadIS of the key in a scratch record; LastFoundActive := IsActive of it.
    bool KeyFound(std::string_view key);
    // Found and live.
    bool KeyActive(std::string_view key);
    // The record at logical number 0..Total-1 in key order; -1 outside.
    void ReadInd(std::int32_t logical, void* record);
    // Logical number of the record found by the last ReadIS.
    std::int32_t FoundLogicalNo() const;

    std::int32_t LastPos() const { return lastPos_; }
    bool Eof() const { return eofFlag_; }
    std::int32_t TotalRecords() const { return header_.Total; }
    std::int32_t UnsortedCount() const { return header_.Total - header_.SortedCount; }
    const std::string& FileName() const { return name_; }
    bool OK() const { return LastError == 0; }
    bool IsOpen() const { return file_.IsOpen(); }
    bool IndexedMode() const { return indexedMode_; }
    std::int32_t RecLen() const { return recLen_; }
    const IndexedFileHeader& HeaderWords() const { return header_; }
    // The slot buffer (L + 4 bytes): the slot read last.
    std::uint8_t* Buffer() { return buffer_.data(); }
    // The physical number of the next slot (after the one read or written last).
    std::int32_t FilePos();

    // --- writing
    // Appends in sequential load mode; records must come in ascending key order.
    void WriteSE(const void* record);
    // As WriteSE for `count` records `stride` bytes apart, each loaded from
    // its place; it stops at the first failure.
    void WriteSERun(const void* records, std::int32_t count, std::size_t stride);
    // Stores a record right after ReadIS of its key: in place when found,
    // else inserted into the chain.
    void WriteIS(const void* record, bool found);
    // WriteIS. The file is not reopened: on this platform the other stations
    // see every write at once, and the update lock stays until UnlockWhole.
    void Store(const void* record, bool found);
    // Store (record, KeyFound of its key).
    void InsertOrUpdate(void* record);
    // When the key is found: the record read loses its live and edit marks
    // and is stored in place (it is left in `record`).
    void Delete(void* record);
    // Under the update lock: ReadIS; a found record without the edit mark gets
    // it and is stored. False only when found and already marked.
    bool TryLockRecord(void* record, bool& found);
    // When the key is found and live: the caller's record without the edit
    // mark is stored in place.
    void StoreUnlocked(void* record);
    // StoreUnlocked under the update lock; the second with Buffer().
    void ReleaseRecord(void* record);
    void ReleaseCurrent();
    // Rewrites the record at LastPos() (its data; the link and block count
    // stay as the file holds them, which is CurPos after a read).
    void UpdateLast(const void* record);
    void UpdateLastBuf();
    void SetLockedBuf(bool locked);
    bool IsLockedBuf();
    // Rewrites the file in key order without its deleted records, with the
    // new record length (ConvertRecord), and opens it again in indexed mode.
    // Only when no other station uses the file: refused with -21 otherwise.
    void Reorganize(std::int32_t newRecLen);

    // --- locking
    // Locks the bytes of slot n; with `wait` tries again after LockRetryDelay
    // until it succeeds, showing the lock-wait hint.
    bool Lock(std::int32_t record, bool wait);
    void UnlockRec(std::int32_t record);
    // The update lock of the whole file (slot 0), when Shared. Taking it while
    // held, or releasing it while not held, does nothing.
    void LockWhole();
    void UnlockWhole();
    bool HoldsWholeLock() const { return wholeLocked_; }

    // --- read scopes (IndexedReadScope)
    // Within a scope the header and the block read last are read once, at the
    // scope's first read, and serve every search and walk until the scope
    // ends (or this station's update lock is taken and released). Scopes nest.
    void BeginReadScope();
    void EndReadScope();
    bool InReadScope() const { return readScopes_ > 0; }
    // Under the lock of slot n (when Shared): its block count := value, or +1
    // when the value is negative.
    void SetBlockCount(std::int32_t record, std::int32_t value);
    // SetBlockCount ((k - 1) * F + 1, -1).
    void IncBlockCount(std::int32_t block);

    // One of the relations between two keys under CompareMode.
    bool CompareKeys(std::string_view key1, std::string_view key2, KeyRelation relation) const;
    // The block whose first key is at most the key (0 when none is).
    std::int32_t SearchBlock(std::string_view key) const;

    // --- block index access (TBlockIndex)
    void ReadBlockHead(std::int32_t entryNo, std::int32_t position, BlockEntry& entry) override;
    std::int32_t NextOf(std::int32_t position) override;
    std::int32_t RecordCount() override { return header_.Total; }

    // --- record hooks of the descendants
    virtual void SetLocked(void* record, bool locked);
    virtual bool IsLocked(const void* record);
    virtual bool IsActive(const void* record);
    virtual void SetActive(void* record, bool active);
    virtual void InitRecord(void* record);
    virtual void InitNewFile();
    // Reorganisation progress: -1 start, 1, 2, ... per record, -2 end.
    virtual void Progress(std::int32_t count);
    // An old record (oldSlotSize - 4 bytes) into the new layout (NewRecLen()
    // bytes); the base copies the data and leaves the rest zero.
    virtual void ConvertRecord(const void* oldRecord, void* newRecord, std::int32_t oldSlotSize);
    // CloseIS.
    virtual void Done();
    // After ErrorMessage has been built; nothing in the base.
    virtual void ErrorNotify(std::int32_t code);
    // LastError := code; for a code other than 0 builds ErrorMessage and calls ErrorNotify.
    virtual void Error(std::int32_t code);

    // The record length a running reorganisation converts to.
    std::int32_t NewRecLen() const { return newRecLen_; }

    // Whether another station may use the file: updates take the update lock,
    // reads wait out other stations' locks, searches re-read the header.
    bool Shared = false;
    // Every insert writes the header and the block count at once (indexed
    // mode); otherwise both are written at CloseIS.
    bool WriteThrough = false;
    std::int32_t CompareMode = kCompareOrdinal;
    bool LastFoundActive = false;
    std::int32_t LastError = 0;
    std::int32_t CurrentOp = 0;
    std::string ErrorMessage;  // at most 100 characters, file code page

    std::int32_t FoundBlock = 0;
    std::int32_t Steps = 0;
    std::int32_t CurPos = 0;

private:
    class SlotFile : public TStdFile {
    public:
        // Failures are reported by the indexed file, from Status.
        void Error(const std::string&) override {}
    };

    enum class Mode { kAny, kIndexed, kSequential };
    void Begin(std::int32_t operation);
    // kRewrite: RewriteSE; kReplace: RewriteSEOver; kMissing: a file found
    // missing, published only where no other station's file stands meanwhile.
    enum class Making { kRewrite, kReplace, kMissing };
    void Rewrite(std::string_view name, std::int32_t recLen, std::int32_t blockFactor, void* header,
                 Making making);
    // Begin, then -14 for a closed file, -20 or -15 for the wrong mode.
    bool Start(std::int32_t operation, Mode needed);
    bool ReadNext();
    void ClearState();
    void ReleaseMemory();
    bool OpenExisting(std::string_view name, void* header, std::int32_t operation);
    void FailOpen(std::int32_t code);

    bool LockSlot(std::int32_t record, bool wait);
    void UnlockSlot(std::int32_t record);
    bool ReadBytes(std::int64_t offset, void* into, std::size_t count, std::size_t* got);
    bool WriteBytes(std::int64_t offset, const void* data, std::size_t count);
    bool ReadHeaderWords();
    bool FreshHeader() { return headerFresh_ || ReadHeaderWords(); }
    void ForgetReads();
    bool FlushPending();
    bool CheckHeader(const IndexedFileHeader& header, bool open) const;
    bool WriteHeaderWords();
    bool WriteHeaderSlot();
    // The slot at a position into Buffer; read-ahead of up to `ahead` slots
    // that lie physically in key order.
    bool FetchSlot(std::int32_t position, std::int32_t ahead);
    bool ReadSlotInto(std::int32_t position, std::uint8_t* slot);
    bool WriteSlot(std::int32_t position, const std::uint8_t* slot);
    bool ValidPosition(std::int32_t position) const;
    // Reads the chain slot at CurPos into Buffer: EofFlag, CurPos := its link.
    // A walk reads ahead: the ordered part onwards, the appended part around it.
    bool ReadChainSlot(bool walk);
    // The chain slot at CurPos when a walk has it read ahead and may take it
    // without a check failing, else nullptr.
    const std::uint8_t* ReadAheadChainSlot() const;
    // WriteSE after its start.
    bool LoadRecord(const void* record);
    // For an appended record not yet read: the run of appended slots around it
    // into the window.
    bool FetchAppendedRun(std::int32_t position);
    // Rewrites the data of a record in place.
    bool RewriteRecord(std::int32_t position, const void* record);
    bool InsertRecord(const void* record);

    // Where a key stands among the records 1..Total: the ordered part through
    // the block index and one block read, the appended part through the
    // in-memory index of the appended records.
    struct Place {
        std::int32_t found = 0;        // the record of the key, 0 none
        std::int32_t predecessor = 0;  // the last record with a lower key, 0 none
        std::int32_t block = 0;        // the block the key belongs to
        std::int32_t steps = 0;        // chain records of that block before the key
    };
    bool Locate(std::string_view key, Place& place);
    // After a miss of ReadIS: walks CurPos past the records another station
    // linked to the predecessor since the search read the header, while their
    // keys lie below the key searched (Locate's).
    bool PassInsertedBelow();
    // Within a read scope, for a record found outside the window: the slots
    // of its stretch of the file into the window, so that the scope's later
    // searches find them read (records inserted one by one lie in no block).
    bool FetchScopeSlots(std::int32_t position);
    // Brings the index of the appended records up to the header's Total.
    bool CatchUpAppended();
    // The slot of an ordered record of the block read last (see Locate).
    const std::uint8_t* BlockSlot(std::int32_t position) const;
    // Under the update lock: finishes what a station that died (or whose
    // write failed) in the middle of an insert left, before anything else is
    // written: links the last record when the chain does not reach it, sets
    // its block count right, and cuts off or takes in a slot beyond Total.
    bool RepairLastInsert();
    // RepairLastInsert for a station that only reads: when the header's Total
    // is not the one this station verified; under the update lock when a look
    // without it finds something to set right.
    bool RepairAsReader();
    // Before each write of RepairLastInsert: false when it only looks (the
    // look then ends with wouldMend_ set), else notes the repair.
    bool Mend();
    // The block count that block k (from 1) must hold.
    std::int32_t ExpectedBlockCount(std::int32_t block);
    std::int32_t AppendedBelow(std::string_view key) const;
    std::int32_t ScanAhead(std::int32_t position) const;

    std::uint16_t LinkOf(const std::uint8_t* slot) const;
    std::int16_t CountOf(const std::uint8_t* slot) const;
    void PutLink(std::uint8_t* slot, std::uint16_t link) const;
    void PutCount(std::uint8_t* slot, std::int16_t count) const;
    std::string_view KeyOfSlot(const std::uint8_t* slot) const { return RecordKey(slot, recLen_); }
    void PublishNewFile(bool whole);

    SlotFile file_;
    std::string name_;
    // A new file is built under a passing name; this is the name it takes
    // when it is whole (empty when the file is opened or rewritten in place).
    std::string publishName_;
    IndexedFileHeader header_;
    void* headerBuf_ = nullptr;
    std::int32_t recLen_ = 0;
    std::int32_t slotSize_ = 0;
    std::vector<std::uint8_t> buffer_;
    std::int32_t bufferPos_ = -1;  // the slot Buffer holds, -1 none
    std::vector<std::uint8_t> scratch_;
    std::vector<std::uint8_t> window_;  // slots read ahead, valid within one search or scan
    std::int32_t windowFirst_ = 0;
    std::int32_t windowCount_ = 0;
    std::int32_t lastPos_ = 0;
    std::int32_t chainReads_ = 0;  // ReadSE since the last positioning; more than Total is a circle
    std::int32_t filePos_ = 0;
    std::int32_t newRecLen_ = 0;
    bool eofFlag_ = true;
    bool indexedMode_ = false;
    bool wholeLocked_ = false;
    bool headerDirty_ = false;  // sequential work left header words to write at close
    bool publishOver_ = false;  // the new file replaces the one of publishName_
    // The header words in memory are what the file holds: read or written
    // while this station holds the update lock (or alone), which every writer
    // of the header takes. Taking and releasing the lock makes them stale.
    bool headerFresh_ = false;
    // Sequential loading of a file nobody else may open: slots gathered and
    // written in one go (before any other operation and at close).
    std::vector<std::uint8_t> pending_;
    std::int32_t pendingFirst_ = 0;
    bool exclusive_ = false;
    // The records appended after the ordered part, by key (in CompareMode).
    struct AppendedIndex;
    std::unique_ptr<AppendedIndex> appended_;
    // The Total that the last complete insert or repair of this station left.
    std::int32_t verifiedTotal_ = -1;
    bool repaired_ = false;        // RepairLastInsert wrote to the file
    bool checkOnly_ = false;       // RepairLastInsert only looks, writing nothing
    bool wouldMend_ = false;       // the look found something to set right
    std::int32_t readScopes_ = 0;  // open read scopes (not cleared by a reopen)
    std::string locateKeys_[2];    // Locate's key texts: searched and ordered neighbour
};

// IndexedReadScope: one list or report run (or one operation) over a shared
// indexed file that makes many keyed searches:
//
//     IndexedReadScope scope(cards);     // before the run's first search
//     for (...) cards.ReadIS(&card, found);
//
// Without a scope each search re-reads the header and its block, so that it
// sees what other stations wrote up to that moment. Within a scope the first
// search reads them (waiting out a station that holds the update lock, as
// every read does) and the later ones reuse them: the run sees every write
// another station finished before the scope began, and of the writes made
// meanwhile those that its later reads meet. No lock is held for the scope,
// so the other stations go on updating the file while the run lasts.
class IndexedReadScope {
public:
    explicit IndexedReadScope(TIndexedFile& file) : file_(file) { file_.BeginReadScope(); }
    ~IndexedReadScope() { file_.EndReadScope(); }
    IndexedReadScope(const IndexedReadScope&) = delete;
    IndexedReadScope& operator=(const IndexedReadScope&) = delete;

private:
    TIndexedFile& file_;
};

// Rebuilds an indexed file from its raw slots, also when its chain or header
// is damaged: every record with a non-empty key that the filter keeps (all
// when there is none), in ordinal key order, each old record copied into a
// zero-filled record of the new length. Nothing happens when the file is
// missing, shorter than one slot or open elsewhere. 0, or the error code of
// the sort or of the new file (the old file then stays as it was).
// Records of one key: the live one is kept (isLive; every record counts as
// live without it, as with the base IsActive), with none live the last one;
// two live ones leave the file as it was and give -17.
using IndexedRecordFilter = std::function<bool(const void* record)>;
std::int32_t RebuildIndexedFile(std::string_view name, std::int32_t oldRecLen,
                                std::int32_t newRecLen, std::int32_t blockFactor,
                                const IndexedRecordFilter& filter = {},
                                const IndexedRecordFilter& isLive = {});

// Tests only: when set, runs when InitOrCreate has found its file missing,
// before it makes it, so that a test can hold a station between the two.
extern void (*BeforeIndexedFileMadeForTest)(const std::string& name);

}  // namespace kavlen
