#pragma once

// AppendedKeyIndex: the keys of the records appended after the ordered part
// of an indexed file, each with its slot, in the file's key order, with the
// rank of a key (how many held keys lie below it) in logarithmic time.
//
//     AppendedKeyIndex index(order);
//     for (each slot read by a catch-up) index.Stage(key, slot);
//     index.Settle();                     // sorted once, merged with what was held
//     index.Add(key, slot);               // this station's own insert
//     AppendedKeyIndex::Around near = index.Near(key);
//
// The keys live in a sorted array, built in bulk: a catch-up stages the keys
// it reads, and Settle sorts them once and merges them with the array. Single
// keys (this station's inserts) go into an order-statistics tree beside the
// array, as does a batch much smaller than the index, key by key, so that a
// station catching up a record at a time never rebuilds the array. The tree
// is merged into the array by the next large batch.
//
// A key is held once, with the first slot it came with: a key equal to a
// held one under the order (or to an earlier key of the same batch) is
// dropped. Slots come in rising order, so the slot kept is the lowest.

#include <algorithm>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace kavlen {

class AppendedKeyIndex {
public:
    // The key order: `less` with its context, or the bytes (shorter first
    // on a common prefix) when `less` is null.
    using LessFunction = bool (*)(const void* context, std::string_view a, std::string_view b);
    struct Order {
        LessFunction less = nullptr;
        const void* context = nullptr;
        bool operator()(std::string_view a, std::string_view b) const {
            return less != nullptr ? less(context, a, b) : BytesLess(a, b);
        }
    };
    // a < b for bytes, eight at a time, without a call: the array and the
    // tree compare keys in every step of a search.
    static bool BytesLess(std::string_view a, std::string_view b) {
        const std::size_t common = std::min(a.size(), b.size());
        std::size_t i = 0;
        for (; i + 8 <= common; i += 8) {
            std::uint64_t x;
            std::uint64_t y;
            std::memcpy(&x, a.data() + i, 8);
            std::memcpy(&y, b.data() + i, 8);
            if (x != y) return ToBigEndian(x) < ToBigEndian(y);
        }
        for (; i < common; ++i) {
            if (a[i] != b[i])
                return static_cast<unsigned char>(a[i]) < static_cast<unsigned char>(b[i]);
        }
        return a.size() < b.size();
    }
    // A held key with its slot; slot 0 when there is none. The text stays
    // valid until the next Add or Settle.
    struct Key {
        std::string_view text;
        std::int32_t slot = 0;
    };
    // Where a key stands: the number of held keys below it, the first held
    // key not below it and the last one below it.
    struct Around {
        std::size_t below = 0;
        Key next;
        Key previous;
    };

    explicit AppendedKeyIndex(Order order);
    ~AppendedKeyIndex();
    AppendedKeyIndex(const AppendedKeyIndex&) = delete;
    AppendedKeyIndex& operator=(const AppendedKeyIndex&) = delete;

    // One key, in its place at once.
    void Add(std::string_view key, std::int32_t slot);
    // One key of a batch; the batch counts in the answers after Settle.
    void Stage(std::string_view key, std::int32_t slot);
    void Settle();

    std::size_t Size() const;
    std::size_t Below(std::string_view key) const;
    Around Near(std::string_view key) const;

private:
    static std::uint64_t ToBigEndian(std::uint64_t word) {
        if constexpr (std::endian::native == std::endian::little) return __builtin_bswap64(word);
        return word;
    }

    struct Entry {
        std::uint32_t at;  // the key's bytes in the text beside the entries
        std::uint32_t length;
        std::int32_t slot;
    };
    struct Tree;

    std::string_view TextOf(const Entry& entry) const {
        return {text_.data() + entry.at, entry.length};
    }
    std::string_view StagedText(const Entry& entry) const {
        return {stagedText_.data() + entry.at, entry.length};
    }
    // The entries of the array below the key.
    std::size_t ArrayBelow(std::string_view key) const;
    // The array, the tree and the staged keys (sorted, each held once) into
    // one new array; the tree and the batch are empty afterwards.
    void Rebuild();

    Order order_;
    std::string text_;  // the array's keys, one after another
    std::vector<Entry> sorted_;
    std::unique_ptr<Tree> tree_;  // created by the first single key
    std::string stagedText_;
    std::vector<Entry> staged_;
    mutable std::string probe_;  // the key searched in the tree, without an allocation per search
};

}  // namespace kavlen
