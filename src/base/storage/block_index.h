#pragma once
// TBlockIndex: logical record numbers (the position of a record in key order,
// from 0) to physical record numbers, in a file whose records form a singly
// linked chain in key order, without reading the whole chain.
//
// The physically ordered part of the file is cut into blocks of BlockSize
// records: entry k (from 1) starts at physical record (k - 1) * BlockSize + 1
// and entry 0 at the head of the chain (records that were added later with
// keys below physical record 1). Each entry keeps the key of its first record,
// the logical number of that record and the number of chain records that
// belong to the block, so a logical number costs one binary search over the
// entries and one walk through one block. The positions the walk passes are
// cached block by block, so a block is walked at most once between two
// changes of the counts, however the reads jump.
//
// The file supplies the access through ReadBlockHead, DisposeKey, NextOf and
// RecordCount. Logical numbers are kept in 32 bits, so files of more than
// 32,767 records are served in full.

#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

namespace kavlen {

struct BlockEntry {
    std::string Key;                // key of the block's first record (its characters)
    std::int32_t FirstLogical = 0;  // sum of the counts of all earlier blocks
    std::int32_t Count = 0;         // chain records that belong to the block
    std::int32_t HeadPhys = 0;      // physical number of the block's first record
};

struct CachedPosition {
    std::int32_t Logical = 0;
    std::int32_t Physical = 0;
};

// The entry table may hold at most this many bytes at 12 bytes an entry.
inline constexpr std::int32_t kBlockIndexMaxBytes = 65521;
inline constexpr std::int32_t kBlockEntryBytes = 12;

class TBlockIndex {
public:
    // Init: no entries, no cache, BlockSize 0, HeadPos 1. The owner sets
    // BlockSize before Build.
    TBlockIndex() = default;
    virtual ~TBlockIndex() = default;
    TBlockIndex(const TBlockIndex&) = delete;
    TBlockIndex& operator=(const TBlockIndex&) = delete;

    // --- virtual operations, in slot order
    // Fills Key, Count and HeadPhys of entry `entryNo` from the record at `position`.
    virtual void ReadBlockHead(std::int32_t entryNo, std::int32_t position, BlockEntry& entry) = 0;
    // Frees an entry's key.
    virtual void DisposeKey(std::string& key);
    // The chain link of a record: the physical number of the next record in
    // key order, 0 when there is none to follow.
    virtual std::int32_t NextOf(std::int32_t position) = 0;
    // Total number of records.
    virtual std::int32_t RecordCount() = 0;
    // Builds the entries of `ordered` physically ordered records behind the
    // chain head `head`, and an empty cache. False (nothing built) when the
    // table would exceed kBlockIndexMaxBytes.
    virtual bool Build(std::int32_t ordered, std::int32_t head);
    // Frees every key through DisposeKey, the table and the cache.
    virtual void Clear();

    // The physical number of the record at logical number `logical`; 0 when
    // the chain does not reach it (a damaged chain or count). Without entries
    // the logical number itself.
    std::int32_t LogicalToPhysical(std::int32_t logical);

    // An insert into `block`: its count and the first logical number of
    // every later entry grow by 1; the cache is emptied.
    void NoteInsert(std::int32_t block);
    void ClearPosCache() {
        PosCache.clear();
        OtherBlockCaches.clear();
        PosCacheBlock = -1;
    }

    // Index of the last entry, -1 without a table.
    std::int32_t LastEntry() const { return static_cast<std::int32_t>(Entries.size()) - 1; }
    std::int32_t PosCacheCount() const { return static_cast<std::int32_t>(PosCache.size()); }

    std::vector<BlockEntry> Entries;
    std::vector<CachedPosition>
        PosCache;                     // consecutive logical numbers of one block, from its head
    std::int32_t PosCacheBlock = -1;  // the block PosCache belongs to
    // The same for the other blocks walked since the last change of the counts.
    std::unordered_map<std::int32_t, std::vector<CachedPosition>> OtherBlockCaches;
    std::int32_t BlockSize = 0;
    std::int32_t HeadPos = 1;
};

}  // namespace kavlen
