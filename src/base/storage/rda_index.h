#pragma once
// The indexes of an accounting-system table: one index file ".X__" beside the
// data file holds numbered indexes, each a sorted array of entries followed by
// entries inserted later at the end of the file, all of them one doubly linked
// list in key order. An entry is the key, the previous and next links (file
// offsets; -1 the physical neighbour, -2 none after it) and the record number
// + 1 (0 deleted).
//
// The accounting system builds the index files; this program reads them to
// find records by key and to walk records in key order, and keeps them
// current when it writes records. TRdaIndexList keeps, in direct access, the
// key texts of the selected index in a sorted list.
//
// The index file is outside input: every offset, count and length read from it
// is checked against the file's size; a damaged index is reported (index
// input/output message, "Proveďte indexaci.") and never followed.

#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "base/storage/block_index.h"
#include "base/storage/rda_field_value.h"
#include "platform/file_variable.h"

namespace kavlen {

// Whether a changed index head is reported (on at start).
extern bool RdaHeaderCheck;

inline constexpr int kRdaSequential = 0;
inline constexpr int kRdaDirect = 1;

struct RdaKeyField {
    RdaLocator record;  // where the field lies in the data record
    RdaLocator key;     // where it lies in the key
    std::uint8_t compareKind = 0;
    std::string identifier;
    bool located = false;  // a key-field record named it
};

struct RdaIndexDefinition {
    std::uint16_t number = 0;
    std::uint32_t firstEntry = 0;  // head offset + H
    std::uint32_t headOffset = 0;
    std::uint16_t entryLength = 0;  // key length + 12
    std::vector<RdaKeyField> fields;

    std::size_t KeyLength() const { return entryLength - 12u; }
};

// The 12 bytes after an entry's key.
struct RdaEntryTrailer {
    std::int32_t prev = -1;
    std::int32_t next = -1;
    std::int32_t recPlus1 = 0;
};

class TRdaIndex : public TBlockIndex {
public:
    // Reads the index file of the data file named `fileName` (extension ".X"
    // and the two-digit index number). Usable when Failed() is false.
    explicit TRdaIndex(std::string_view fileName);
    ~TRdaIndex() override;

    bool Failed() const { return failed_ != 0; }
    // The index number asked for is not in the (otherwise readable) index file.
    bool MissingNumber() const { return missingNumber_; }
    int Access() const { return access_; }
    std::uint16_t SelectedNumber() const { return selected_; }
    std::int32_t ChangeCounter() const { return changeCounter_; }
    const RdaIndexDefinition* Current() const { return current_; }
    const std::vector<RdaIndexDefinition>& Definitions() const { return definitions_; }
    const std::string& FileName() const { return indexFileName_; }
    // The current index head (142 bytes, as read last).
    const std::vector<std::uint8_t>& Head() const { return head_; }

    // Makes index n the selected one and opens it in sequential access; an
    // index the file does not hold is refused (false, nothing changes).
    bool SelectIndex(int n);
    void OpenIndex(int access);
    void CloseIndex();
    // Keeps the index file open from one write of the table to the next (a
    // run of writes), instead of opening it for each; its size is asked again
    // at each write, as others append entries meanwhile.
    void KeepOpen();
    // True unless the index file is kept open and another file has taken its
    // name since (the accounting system's reindexing writes a new one).
    bool StillAtPath() const;
    bool AtEnd() const { return walkNext_ == -2; }
    // The record number of the entry the walk points at (-1 deleted); the walk moves on.
    std::int32_t NextRecNo();
    // Search by values (";"-separated, in key-field order): the record number and
    // (direct access) the list position or (sequential) the record number again.
    bool FindValues(std::string_view values, std::int32_t& recNo, std::int32_t& position);
    // Text forms of the first `fields` key fields of a key, joined.
    std::string KeyText(std::span<const std::uint8_t> key, std::size_t fields = SIZE_MAX) const;
    // The same from a data record, by the record locators.
    std::string RecordKeyText(std::span<const std::uint8_t> record,
                              std::size_t fields = SIZE_MAX) const;
    // A zero-filled key with the values stored; `given` = key fields that had a value.
    std::vector<std::uint8_t> KeyFromValues(std::string_view values, std::size_t& given) const;
    // After a write: every index of the file follows the record (previous
    // image null for an append).
    void UpdateKeys(std::span<const std::uint8_t> record, const std::uint8_t* previous,
                    std::int32_t recNo);
    // The entries of a deleted record stay; the record's field "VM" tells.
    void DeleteKeys(std::span<const std::uint8_t> record, std::int32_t recPlus1);

    // --- the block index's operations (a list replaces the blocks)
    void ReadBlockHead(std::int32_t entryNo, std::int32_t position, BlockEntry& entry) override;
    std::int32_t NextOf(std::int32_t position) override;
    // The record number at a position of the key order (from 0), -1 beyond the last.
    virtual std::int32_t RecNoAt(std::int32_t position) const = 0;
    // True when the text is in the key list; the position of the first equal text.
    virtual bool FindKeyText(std::string_view text, std::int32_t& position,
                             std::int32_t& recNo) const = 0;

protected:
    bool ReadEntry(const RdaIndexDefinition& def, std::int64_t offset,
                   std::vector<std::uint8_t>* key, RdaEntryTrailer& trailer);
    std::int64_t NextOffset(const RdaIndexDefinition& def, std::int64_t offset,
                            std::int32_t next) const;
    // `bytes.size()` bytes at the offset (an index input/output message when they are not there).
    bool ReadBytes(std::int64_t offset, std::vector<std::uint8_t>& bytes);
    // Reports an index input/output failure ("Proveďte indexaci.").
    void IoError(int code);
    // The descriptor of the open index file (-1 when it is closed).
    int Descriptor() const { return file_.handle.Descriptor(); }
    // Reads `count` bytes at `offset` of the index file; within a write of the
    // table (see UpdateKeys) without asking for others' locks, through the
    // pages already read by that write.
    int ReadAt(std::int64_t offset, void* into, std::size_t count, std::size_t* done);
    int WriteAt(std::int64_t offset, const void* data, std::size_t count);

    const RdaIndexDefinition* current_ = nullptr;
    std::int64_t fileSize_ = 0;

private:
    bool ReadIndexFile();
    bool SelectDefinition(int n);
    bool ReadHead(const RdaIndexDefinition& def, std::vector<std::uint8_t>& head);
    std::int32_t SortedEntries(const std::vector<std::uint8_t>& head) const;
    std::int64_t EntryOffset(const RdaIndexDefinition& def, std::int64_t e) const;
    void StartWalk();
    bool EnsureOpen();
    void CloseFileHandle();
    void Report(const std::string& screenText);
    // 0 before every entry, else the offset of the entry found or after which
    // the probe belongs; its key and trailer are left in `key` and `trailer`.
    std::int64_t Search(const RdaIndexDefinition& def, std::int32_t n,
                        std::span<const std::uint8_t> probe, bool probeIsKey, std::size_t fields,
                        std::vector<std::uint8_t>& key, RdaEntryTrailer& trailer, bool& ok);
    int CompareProbe(const RdaIndexDefinition& def, std::span<const std::uint8_t> probe,
                     bool probeIsKey, std::span<const std::uint8_t> key, std::size_t fields) const;
    std::vector<std::uint8_t> KeyOfRecord(const RdaIndexDefinition& def,
                                          std::span<const std::uint8_t> record) const;
    bool KeyFieldsDiffer(const RdaIndexDefinition& def, std::span<const std::uint8_t> a,
                         std::span<const std::uint8_t> b) const;
    bool InsertKey(const RdaIndexDefinition& def, std::span<const std::uint8_t> record,
                   std::int32_t recPlus1);
    bool RemoveKey(const RdaIndexDefinition& def, std::span<const std::uint8_t> record,
                   std::int32_t recPlus1);
    bool WriteEntry(const RdaIndexDefinition& def, std::int64_t offset,
                    const std::vector<std::uint8_t>* key, const RdaEntryTrailer& trailer);

    FileVar file_;
    bool keepOpen_ = false;
    // Inside UpdateKeys: the writer holds the table's update lock, under which
    // no other writer touches the index file, and the pages it read so far
    // (by page number) answer its later reads.
    bool writing_ = false;
    std::map<std::int64_t, std::vector<std::uint8_t>> pages_;
    std::vector<std::vector<std::uint8_t>> spare_;  // page buffers to use again
    std::string indexFileName_;
    std::uint16_t selected_ = 0;
    std::vector<RdaIndexDefinition> definitions_;
    std::vector<std::uint8_t> head_;
    RdaEntryTrailer walk_;
    std::int64_t walkNext_ = -2;  // offset of the entry the walk reads next; -2 at the end
    std::int64_t walkSteps_ = 0;
    std::int16_t failed_ = 0;
    bool missingNumber_ = false;
    std::int32_t changeCounter_ = 0;
    int access_ = kRdaDirect;
    std::int64_t lastRead_ = -1;  // offset of the entry read last
};

// The key lists of direct access are kept for the whole process, one per index
// file and index number, each with the stamp of the file it was read from
// (device, inode, size, change and modification times, the change counter and
// the index head), so that a table opened again and again for one look-up
// each reads its index only when it has changed. A list read from a file
// changed less than a moment before is used once and not kept: a write in the
// same tick of the file system's clock would leave the stamp as it was.
class TRdaIndexList : public TRdaIndex {
public:
    explicit TRdaIndexList(std::string_view fileName) : TRdaIndex(fileName) {}

    struct Item {
        std::string text;
        std::int32_t recPlus1;
    };
    using List = std::vector<Item>;

    std::int32_t RecordCount() override {
        return list_ ? static_cast<std::int32_t>(list_->size()) : 0;
    }
    // Loads the list of key texts instead of building blocks.
    bool Build(std::int32_t ordered, std::int32_t head) override;
    void Clear() override;
    std::int32_t RecNoAt(std::int32_t position) const override;
    bool FindKeyText(std::string_view text, std::int32_t& position,
                     std::int32_t& recNo) const override;

private:
    // Every live entry of the selected index, sorted by key text (the kept
    // list while the file is unchanged).
    void LoadList();
    // The entries read afresh: the index's part of the file in one read, its
    // links followed in memory.
    std::shared_ptr<const List> ReadList();

    std::shared_ptr<const List> list_;
};

}  // namespace kavlen
