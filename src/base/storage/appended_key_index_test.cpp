#include "base/storage/appended_key_index.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "base/storage/indexed_file.h"
#include "base/text/code_page_literal.h"

namespace kavlen {
namespace {

bool FileLess(const void* file, std::string_view a, std::string_view b) {
    return static_cast<const TIndexedFile*>(file)->CompareKeys(a, b, kKeyLess);
}

// The plain ordered reference: the strings' own order for bytes. A key
// inserted while an equal one is held is dropped, as a key met again in the
// index is.
struct ModelLess {
    AppendedKeyIndex::Order order;
    bool operator()(const std::string& a, const std::string& b) const {
        return order.less != nullptr ? order.less(order.context, a, b) : a < b;
    }
};
using Model = std::map<std::string, std::int32_t, ModelLess>;

void ExpectAnswersOfModel(const AppendedKeyIndex& index, const Model& model,
                          const std::vector<std::string>& probes) {
    ASSERT_EQ(index.Size(), model.size());
    for (const std::string& probe : probes) {
        SCOPED_TRACE(probe);
        const auto at = model.lower_bound(probe);
        const AppendedKeyIndex::Around near = index.Near(probe);
        EXPECT_EQ(near.below, static_cast<std::size_t>(std::distance(model.begin(), at)));
        EXPECT_EQ(index.Below(probe), near.below);
        if (at == model.end()) {
            EXPECT_EQ(near.next.slot, 0);
        } else {
            EXPECT_EQ(near.next.text, at->first);
            EXPECT_EQ(near.next.slot, at->second);
        }
        if (at == model.begin()) {
            EXPECT_EQ(near.previous.slot, 0);
        } else {
            EXPECT_EQ(near.previous.text, std::prev(at)->first);
            EXPECT_EQ(near.previous.slot, std::prev(at)->second);
        }
    }
}

// Keys of a few pieces that the orders tell apart differently: case, "ch"
// after "h" in Czech order, accented letters, a space, the lowest and the
// highest byte, long common beginnings, and lengths from 0.
std::string RandomKey(std::mt19937& random) {
    static const std::vector<std::string> pieces{
        "a",           "A",           "c",           "C",           "h",        "ch",
        "CH",          "i",           " ",           "z",           "\x01",     "\xff",
        "á"_kam.str(), "č"_kam.str(), "Č"_kam.str(), "ř"_kam.str(), "CZ000012", "CZ0000123"};
    std::string key;
    const int count = static_cast<int>(random() % 5);
    for (int i = 0; i < count; ++i) key += pieces[random() % pieces.size()];
    return key;
}

// Single adds and staged batches in the turns the index takes them: into
// the tree, folded into the array, a batch small beside the index key by
// key, a large one merged with array and tree, a batch already in order.
TEST(AppendedKeyIndexTest, AnswersAsAPlainOrderedMapInEveryKeyOrder) {
    TIndexedFile czech;
    czech.CompareMode = kCompareCzech;
    TIndexedFile radix;
    radix.CompareMode = kCompareRadix40;
    const struct {
        const char* name;
        AppendedKeyIndex::Order order;
    } orders[] = {
        {"bytes", {}},
        {"czech", {&FileLess, &czech}},
        {"radix40", {&FileLess, &radix}},
    };
    enum Step { kAdds, kBatch, kSortedBatch };
    const struct {
        Step step;
        int count;
    } script[] = {
        {kBatch, 1},   {kAdds, 3},     {kAdds, 90},  {kBatch, 300}, {kBatch, 3},
        {kAdds, 1},    {kBatch, 2000}, {kBatch, 5},  {kAdds, 200},  {kSortedBatch, 400},
        {kBatch, 100}, {kAdds, 2500},  {kBatch, 40},
    };
    for (const auto& order : orders) {
        SCOPED_TRACE(order.name);
        std::mt19937 random(7);
        AppendedKeyIndex index(order.order);
        Model model(ModelLess{order.order});
        std::int32_t slot = 0;
        ExpectAnswersOfModel(index, model, {"", "a"});
        for (const auto& [step, count] : script) {
            SCOPED_TRACE(testing::Message() << "step " << step << " of " << count);
            std::vector<std::string> keys;
            for (int i = 0; i < count; ++i) keys.push_back(RandomKey(random));
            if (step == kSortedBatch) {
                // In order, with runs of equal keys and keys held already.
                std::sort(keys.begin(), keys.end(), ModelLess{order.order});
            }
            const std::size_t held = index.Size();
            for (const std::string& key : keys) {
                ++slot;
                model.try_emplace(key, slot);
                if (step == kAdds) {
                    index.Add(key, slot);
                } else {
                    index.Stage(key, slot);
                }
            }
            if (step != kAdds) {
                EXPECT_EQ(index.Size(), held);  // a batch counts once it is settled
                index.Settle();
            }
            std::vector<std::string> probes;
            for (const auto& entry : model) probes.push_back(entry.first);
            for (int i = 0; i < 50; ++i) probes.push_back(RandomKey(random));
            ExpectAnswersOfModel(index, model, probes);
        }
    }
}

}  // namespace
}  // namespace kavlen
