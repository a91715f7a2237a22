#include "base/storage/block_index.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

namespace kavlen {
namespace {

// A chain held in memory the way the indexed file lays it out: physical
// records 1..ordered lie in key order, records added later are appended and
// linked in; each block head carries the number of chain records up to the
// next block head (the last one a whole block, as reorganisation leaves it).
class MemoryChain : public TBlockIndex {
public:
    MemoryChain(std::int32_t blockSize, std::int32_t ordered) {
        BlockSize = blockSize;
        for (std::int32_t i = 1; i <= ordered; ++i) order_.push_back(i);
        ordered_ = ordered;
    }

    // Links a new physical record in at a logical place.
    void Insert(std::size_t logical) {
        std::int32_t physical = static_cast<std::int32_t>(order_.size()) + 1;
        order_.insert(order_.begin() + static_cast<std::ptrdiff_t>(logical), physical);
    }

    // Block counts as the file keeps them, from the chain.
    void Freeze() {
        link_.assign(order_.size() + 1, 0);
        for (std::size_t i = 0; i + 1 < order_.size(); ++i) link_[order_[i]] = order_[i + 1];
        link_[order_.back()] = 65535;  // the tail's link is not looked at
        counts_.assign(order_.size() + 1, 0);
        std::int32_t block = 0;
        for (std::int32_t physical : order_) {
            if (physical <= ordered_ && (physical - 1) % BlockSize == 0) block = physical;
            ++counts_[block];
        }
        // Reorganisation leaves a whole block on the last head; inserts add to it.
        std::int32_t lastHead = ((ordered_ - 1) / BlockSize) * BlockSize + 1;
        if (ordered_ > 0) counts_[lastHead] += BlockSize - (ordered_ - lastHead + 1);
    }

    void ReadBlockHead(std::int32_t entryNo, std::int32_t position, BlockEntry& entry) override {
        ++reads;
        entry.Key = "K" + std::to_string(position);
        entry.Count = counts_[entryNo == 0 ? 0 : position];
        entry.HeadPhys = position;
    }
    std::int32_t NextOf(std::int32_t position) override {
        ++reads;
        return link_.at(static_cast<std::size_t>(position));
    }
    std::int32_t RecordCount() override { return static_cast<std::int32_t>(order_.size()); }

    std::int32_t Head() const { return order_.empty() ? 0 : order_.front(); }
    const std::vector<std::int32_t>& Order() const { return order_; }
    void OverstateBlock(std::int32_t head, std::int32_t count) { counts_[head] = count; }

    int reads = 0;

private:
    std::vector<std::int32_t> order_;  // physical numbers in key order
    std::vector<std::int32_t> link_;
    std::vector<std::int32_t> counts_;  // [0] is block 0
    std::int32_t ordered_ = 0;
};

TEST(BlockIndex, BuildMakesOneEntryPerBlockAndOneForTheHead) {
    MemoryChain chain(20, 45);
    chain.Freeze();
    ASSERT_TRUE(chain.Build(45, chain.Head()));
    ASSERT_EQ(chain.LastEntry(), 3);
    std::vector<std::int32_t> heads, firsts;
    for (const BlockEntry& e : chain.Entries) {
        heads.push_back(e.HeadPhys);
        firsts.push_back(e.FirstLogical);
    }
    EXPECT_EQ(heads, (std::vector<std::int32_t>{1, 1, 21, 41}));
    EXPECT_EQ(firsts, (std::vector<std::int32_t>{0, 0, 20, 40}));
    EXPECT_EQ(chain.Entries[0].Count, 0);
    EXPECT_EQ(chain.Entries[3].Count, 20);  // the last block counts a whole block
    EXPECT_EQ(chain.PosCacheCount(), 0);
}

TEST(BlockIndex, BuildRefusesATableAboveTheLimit) {
    MemoryChain fits(1, 5459), tooBig(1, 5460);
    fits.Freeze();
    tooBig.Freeze();
    EXPECT_TRUE(fits.Build(5459, 1));  // 5460 entries of 12 bytes
    EXPECT_FALSE(tooBig.Build(5460, 1));
    EXPECT_EQ(tooBig.LastEntry(), -1);
}

TEST(BlockIndex, EveryLogicalNumberReachesItsRecordAfterInserts) {
    std::mt19937 random(7);
    for (std::int32_t ordered : {0, 1, 19, 20, 21, 200}) {
        MemoryChain chain(20, ordered);
        for (int i = 0; i < 60; ++i) {
            std::size_t size = chain.Order().size();
            // Inserts before the head, after the tail and in between.
            std::size_t at = i % 3 == 0 ? 0 : i % 3 == 1 ? size : random() % (size + 1);
            chain.Insert(at);
        }
        chain.Freeze();
        ASSERT_TRUE(chain.Build(ordered, chain.Head()));
        std::vector<std::int32_t> order = chain.Order();
        std::vector<std::size_t> probe(order.size());
        for (std::size_t i = 0; i < probe.size(); ++i) probe[i] = i;
        std::shuffle(probe.begin(), probe.end(), random);
        for (std::size_t i : probe) {
            ASSERT_EQ(chain.LogicalToPhysical(static_cast<std::int32_t>(i)), order[i])
                << "ordered " << ordered << ", logical " << i;
        }
    }
}

// Appends all land in one block; a list reading it forwards (and back again)
// walks its chain once, not once per record.
TEST(BlockIndex, ALongBlockIsWalkedOnceWhileReadInOrder) {
    MemoryChain chain(20, 0);
    for (int i = 0; i < 1000; ++i) chain.Insert(chain.Order().size());
    chain.Freeze();
    ASSERT_TRUE(chain.Build(0, chain.Head()));
    const std::vector<std::int32_t> order = chain.Order();
    chain.reads = 0;
    for (std::int32_t i = 0; i < 1000; ++i)
        ASSERT_EQ(chain.LogicalToPhysical(i), order[static_cast<std::size_t>(i)]);
    for (std::int32_t i = 999; i >= 0; --i)
        ASSERT_EQ(chain.LogicalToPhysical(i), order[static_cast<std::size_t>(i)]);
    EXPECT_LE(chain.reads, 1100);
}

TEST(BlockIndex, ANeighbourInTheSameBlockComesFromTheCache) {
    MemoryChain chain(20, 45);
    chain.Freeze();
    ASSERT_TRUE(chain.Build(45, chain.Head()));
    chain.reads = 0;
    EXPECT_EQ(chain.LogicalToPhysical(39), 40);  // last record of the second block
    EXPECT_GT(chain.reads, 0);
    EXPECT_EQ(chain.PosCacheCount(), 20);
    int after = chain.reads;
    EXPECT_EQ(chain.LogicalToPhysical(20), 21);  // first record of the same block
    EXPECT_EQ(chain.reads, after);
    // A record of another block walks again.
    EXPECT_EQ(chain.LogicalToPhysical(41), 42);
    EXPECT_GT(chain.reads, after);
}

TEST(BlockIndex, AWalkStopsAtTheRecordCountWhenACountOverstates) {
    MemoryChain chain(20, 45);
    chain.Freeze();
    chain.OverstateBlock(21, 500);  // a damaged count in a middle block
    ASSERT_TRUE(chain.Build(45, chain.Head()));
    chain.reads = 0;
    // Every later block now seems to start at 520, so the middle block's walk
    // serves the rest of the chain, and stops at the file's last record.
    EXPECT_EQ(chain.LogicalToPhysical(44), 45);
    EXPECT_LE(chain.reads, 26);
    EXPECT_EQ(chain.LogicalToPhysical(45), 0);
}

TEST(BlockIndex, NoteInsertShiftsTheLaterBlocks) {
    MemoryChain chain(20, 45);
    chain.Freeze();
    ASSERT_TRUE(chain.Build(45, chain.Head()));
    chain.LogicalToPhysical(3);
    chain.NoteInsert(1);
    EXPECT_EQ(chain.Entries[1].Count, 21);
    EXPECT_EQ(chain.Entries[2].FirstLogical, 21);
    EXPECT_EQ(chain.Entries[3].FirstLogical, 41);
    EXPECT_EQ(chain.PosCacheCount(), 0);
}

TEST(BlockIndex, WithoutEntriesALogicalNumberIsItsOwnPosition) {
    MemoryChain chain(20, 0);
    EXPECT_EQ(chain.LogicalToPhysical(17), 17);
    chain.Clear();
    EXPECT_EQ(chain.LastEntry(), -1);
}

}  // namespace
}  // namespace kavlen
