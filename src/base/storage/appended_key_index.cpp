#include "base/storage/appended_key_index.h"

#include <algorithm>
#include <ext/pb_ds/assoc_container.hpp>
#include <ext/pb_ds/tree_policy.hpp>
#include <iterator>
#include <utility>

namespace kavlen {

namespace {

// A batch goes into the tree key by key while the index holds more than this
// many times as many keys as the batch: a tree insert costs about as much as
// copying that many entries of the array in a merge.
constexpr std::size_t kBatchShare = 32;

}  // namespace

struct AppendedKeyIndex::Tree {
    struct Less {
        Order order;
        bool operator()(const std::string& a, const std::string& b) const { return order(a, b); }
    };
    using Keys = __gnu_pbds::tree<std::string, std::int32_t, Less, __gnu_pbds::rb_tree_tag,
                                  __gnu_pbds::tree_order_statistics_node_update>;

    explicit Tree(Order order) : keys(Less{order}) {}

    Keys keys;
};

AppendedKeyIndex::AppendedKeyIndex(Order order) : order_(order) {}

AppendedKeyIndex::~AppendedKeyIndex() = default;

std::size_t AppendedKeyIndex::ArrayBelow(std::string_view key) const {
    const auto at = std::partition_point(sorted_.begin(), sorted_.end(), [&](const Entry& entry) {
        return order_(TextOf(entry), key);
    });
    return static_cast<std::size_t>(at - sorted_.begin());
}

void AppendedKeyIndex::Add(std::string_view key, std::int32_t slot) {
    const std::size_t at = ArrayBelow(key);
    if (at < sorted_.size() && !order_(key, TextOf(sorted_[at]))) return;  // held already
    if (!tree_) tree_ = std::make_unique<Tree>(order_);
    tree_->keys.insert({std::string(key), slot});
}

void AppendedKeyIndex::Stage(std::string_view key, std::int32_t slot) {
    staged_.push_back({static_cast<std::uint32_t>(stagedText_.size()),
                       static_cast<std::uint32_t>(key.size()), slot});
    stagedText_.append(key);
}

void AppendedKeyIndex::Settle() {
    if (staged_.empty()) return;
    const auto less = [this](const Entry& a, const Entry& b) {
        return order_(StagedText(a), StagedText(b));
    };
    const auto notBelow = [&](const Entry& a, const Entry& b) { return !less(a, b); };
    // Keys appended in order (cards loaded one after another) rise already,
    // each held once. Else a stable sort keeps the first slot of equal keys
    // first, and the later ones go.
    if (std::adjacent_find(staged_.begin(), staged_.end(), notBelow) != staged_.end()) {
        std::stable_sort(staged_.begin(), staged_.end(), less);
        staged_.erase(std::unique(staged_.begin(), staged_.end(), notBelow), staged_.end());
    }

    if (Size() == 0) {
        // A first catch-up: the batch is the array.
        text_.swap(stagedText_);
        sorted_.swap(staged_);
        stagedText_.clear();
        staged_.clear();
        return;
    }
    if (staged_.size() * kBatchShare < Size()) {
        std::vector<Entry> batch;
        std::string batchText;
        batch.swap(staged_);
        batchText.swap(stagedText_);
        for (const Entry& entry : batch)
            Add(std::string_view(batchText.data() + entry.at, entry.length), entry.slot);
        return;
    }
    Rebuild();
}

void AppendedKeyIndex::Rebuild() {
    // The keys held, in order: the array and the tree hold none in common.
    std::vector<Key> held;
    held.reserve(Size());
    if (tree_ && !tree_->keys.empty()) {
        auto in = tree_->keys.begin();
        for (const Entry& entry : sorted_) {
            const std::string_view key = TextOf(entry);
            for (; in != tree_->keys.end() && order_(in->first, key); ++in)
                held.push_back({in->first, in->second});
            held.push_back({key, entry.slot});
        }
        for (; in != tree_->keys.end(); ++in) held.push_back({in->first, in->second});
    } else {
        for (const Entry& entry : sorted_) held.push_back({TextOf(entry), entry.slot});
    }

    std::string text;
    std::vector<Entry> entries;
    std::size_t bytes = stagedText_.size();
    for (const Key& key : held) bytes += key.text.size();
    text.reserve(bytes);
    entries.reserve(held.size() + staged_.size());
    const auto put = [&](std::string_view key, std::int32_t slot) {
        entries.push_back({static_cast<std::uint32_t>(text.size()),
                           static_cast<std::uint32_t>(key.size()), slot});
        text.append(key);
    };
    const auto stagedKey = [this](std::size_t j) { return StagedText(staged_[j]); };
    std::size_t i = 0;
    std::size_t j = 0;
    while (i < held.size() || j < staged_.size()) {
        if (j == staged_.size()) {
            put(held[i].text, held[i].slot);
            ++i;
        } else if (i == held.size() || order_(stagedKey(j), held[i].text)) {
            put(stagedKey(j), staged_[j].slot);
            ++j;
        } else {
            // A staged key equal to a held one came later: the held slot stays.
            if (!order_(held[i].text, stagedKey(j))) ++j;
            put(held[i].text, held[i].slot);
            ++i;
        }
    }
    text_.swap(text);
    sorted_.swap(entries);
    if (tree_) tree_->keys.clear();
    stagedText_.clear();
    staged_.clear();
}

std::size_t AppendedKeyIndex::Size() const {
    return sorted_.size() + (tree_ ? tree_->keys.size() : 0);
}

std::size_t AppendedKeyIndex::Below(std::string_view key) const {
    std::size_t below = ArrayBelow(key);
    if (tree_ && !tree_->keys.empty()) {
        probe_.assign(key);
        below += tree_->keys.order_of_key(probe_);
    }
    return below;
}

AppendedKeyIndex::Around AppendedKeyIndex::Near(std::string_view key) const {
    Around around;
    const std::size_t at = ArrayBelow(key);
    around.below = at;
    if (at < sorted_.size()) around.next = {TextOf(sorted_[at]), sorted_[at].slot};
    if (at > 0) around.previous = {TextOf(sorted_[at - 1]), sorted_[at - 1].slot};
    if (!tree_ || tree_->keys.empty()) return around;

    const Tree::Keys& keys = tree_->keys;
    probe_.assign(key);
    const std::size_t below = keys.order_of_key(probe_);
    around.below += below;
    // The first key of the tree not below the searched one, by its order: no
    // second descent comparing keys.
    const auto next = keys.find_by_order(below);
    if (next != keys.end() && (around.next.slot == 0 || order_(next->first, around.next.text)))
        around.next = {next->first, next->second};
    if (next != keys.begin()) {
        const auto previous = std::prev(next);
        if (around.previous.slot == 0 || order_(around.previous.text, previous->first))
            around.previous = {previous->first, previous->second};
    }
    return around;
}

}  // namespace kavlen
