#include "base/storage/block_index.h"

#include <algorithm>

namespace kavlen {

void TBlockIndex::DisposeKey(std::string& key) {
    key.clear();
    key.shrink_to_fit();
}

bool TBlockIndex::Build(std::int32_t ordered, std::int32_t head) {
    Clear();
    if (BlockSize < 1 || ordered < 0) return false;
    HeadPos = head;
    std::int64_t last = ordered / BlockSize + (ordered % BlockSize != 0 ? 1 : 0);
    if ((last + 1) * kBlockEntryBytes > kBlockIndexMaxBytes) return false;

    Entries.resize(static_cast<std::size_t>(last + 1));
    std::int32_t position = head;
    std::int32_t logical = 0;
    for (std::int32_t i = 0; i <= last; ++i) {
        BlockEntry& entry = Entries[static_cast<std::size_t>(i)];
        entry.FirstLogical = logical;
        ReadBlockHead(i, position, entry);
        logical += entry.Count;
        position = BlockSize * i + 1;
    }
    PosCache.reserve(static_cast<std::size_t>(BlockSize));
    return true;
}

void TBlockIndex::Clear() {
    for (BlockEntry& entry : Entries) DisposeKey(entry.Key);
    Entries.clear();
    Entries.shrink_to_fit();
    ClearPosCache();
    PosCache.shrink_to_fit();
}

std::int32_t TBlockIndex::LogicalToPhysical(std::int32_t logical) {
    if (!PosCache.empty() && logical >= PosCache.front().Logical &&
        logical <= PosCache.back().Logical) {
        auto it = std::lower_bound(
            PosCache.begin(), PosCache.end(), logical,
            [](const CachedPosition& pair, std::int32_t value) { return pair.Logical < value; });
        if (it != PosCache.end() && it->Logical == logical) return it->Physical;
    }
    if (Entries.empty()) return logical;

    std::int32_t lo = 0;
    std::int32_t hi = LastEntry();
    while (lo + 1 < hi) {
        std::int32_t mid = (lo + hi) / 2;
        if (logical < Entries[static_cast<std::size_t>(mid)].FirstLogical) {
            hi = mid;
        } else {
            lo = mid;
        }
    }
    const std::int32_t blockNo =
        logical >= Entries[static_cast<std::size_t>(hi)].FirstLogical ? hi : lo;
    const BlockEntry& block = Entries[static_cast<std::size_t>(blockNo)];

    // The cache holds the block's positions from its head on, so a block that
    // inserts made long (all of a file's appends land in its last block) is
    // walked once while a list reads it forwards, not once per record. The
    // walk goes a block's length past the record wanted, never beyond the
    // file's records: a block's count may overstate them (the last block
    // counts a whole block).
    // Every block keeps what was walked of it, so that reads jumping between
    // blocks that inserts made long walk each of them once, not once a jump.
    if (PosCacheBlock != blockNo) {
        if (PosCacheBlock >= 0 && !PosCache.empty()) OtherBlockCaches[PosCacheBlock].swap(PosCache);
        PosCache.clear();
        auto kept = OtherBlockCaches.find(blockNo);
        if (kept != OtherBlockCaches.end()) {
            PosCache.swap(kept->second);
            OtherBlockCaches.erase(kept);
        }
        PosCacheBlock = blockNo;
        if (!PosCache.empty() && logical >= PosCache.front().Logical &&
            logical <= PosCache.back().Logical)
            return PosCache[static_cast<std::size_t>(logical - PosCache.front().Logical)].Physical;
    }
    const std::int32_t total = RecordCount();
    std::int32_t k = 1;
    std::int32_t position = block.HeadPhys;
    if (!PosCache.empty() && logical > PosCache.back().Logical) {
        k = PosCache.back().Logical - block.FirstLogical + 1;
        position = PosCache.back().Physical;
    } else {
        PosCache.clear();
    }
    const std::int32_t until = logical + std::max(BlockSize, 1) - 1;
    std::int32_t found = 0;
    for (; k <= block.Count && position != 0; ++k) {
        const std::int32_t here = block.FirstLogical + k - 1;
        if (here >= total) break;
        if (PosCache.empty() || here > PosCache.back().Logical)
            PosCache.push_back({here, position});
        if (here == logical) found = position;
        if (here >= until) break;
        if (k < block.Count && here + 1 < total) position = NextOf(position);
    }
    return found;
}

void TBlockIndex::NoteInsert(std::int32_t block) {
    if (block < 0 || block > LastEntry()) return;
    ++Entries[static_cast<std::size_t>(block)].Count;
    for (auto i = static_cast<std::size_t>(block) + 1; i < Entries.size(); ++i)
        ++Entries[i].FirstLogical;
    ClearPosCache();
}

}  // namespace kavlen
