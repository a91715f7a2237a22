#include "base/cached_collection.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/abstract_operation.h"
#include "base/files/dos_stream.h"
#include "base/messages/message_box_script.h"
#include "base/string_collection.h"
#include "base/text/code_page_literal.h"
#include "testing/temp_dir.h"

namespace kavlen {
namespace {

using testing::ReadFileBytes;
using testing::TempDir;
using testing::WriteFileBytes;

std::vector<std::int32_t> CachedIndexes(const TCache& cache) {
    std::vector<std::int32_t> indexes;
    for (std::int32_t i = 0; i < cache.Count(); ++i)
        indexes.push_back(cache.ItemAt<TCacheItem>(i)->Index);
    return indexes;
}

TEST(LineCache, AFullCacheDropsTheLineFarthestOnTheOtherSide) {
    TCache cache(10);
    EXPECT_EQ(cache.Delta, 0);
    for (std::int32_t i = 19; i >= 10; --i)
        cache.Insert(new TCacheItem(i, "line " + std::to_string(i)));
    EXPECT_EQ(cache.Count(), 10);

    cache.Insert(new TCacheItem(3, "three"));
    EXPECT_EQ(CachedIndexes(cache),
              (std::vector<std::int32_t>{3, 10, 11, 12, 13, 14, 15, 16, 17, 18}));
    cache.Insert(new TCacheItem(25, "twenty-five"));
    EXPECT_EQ(CachedIndexes(cache),
              (std::vector<std::int32_t>{10, 11, 12, 13, 14, 15, 16, 17, 18, 25}));
    EXPECT_EQ(cache.Limit(), 10);

    std::string text;
    EXPECT_TRUE(cache.Find(25, text));
    EXPECT_EQ(text, "twenty-five");
    EXPECT_FALSE(cache.Find(3, text));
    cache.Remove(25);
    cache.Remove(99);
    EXPECT_FALSE(cache.Find(25, text));
    EXPECT_EQ(cache.Count(), 9);

    // An index already cached keeps its line; the new entry stays the caller's.
    auto* again = new TCacheItem(12, "other");
    EXPECT_FALSE(cache.InsertOrFree(again));
    EXPECT_TRUE(cache.Find(12, text));
    EXPECT_EQ(text, "line 12");
}

// Counts how often a line is built.
class TCountedLines : public TStrCollWithCache {
public:
    using TStrCollWithCache::TStrCollWithCache;
    void GetText(std::int32_t index, std::string& line) override {
        ++built;
        TStrCollWithCache::GetText(index, line);
    }
    int built = 0;
};

TEST(CachedCollection, CachedTextBuildsEachLineOnceUntilDropped) {
    TCountedLines c(10, 10);
    for (const char* s : {"zeta", "alpha", "mid"}) c.Insert(new std::string(s));
    std::string line;

    c.CachedText(1, line, 255);  // no cache: built every time
    c.CachedText(1, line, 255);
    EXPECT_EQ(c.built, 2);
    EXPECT_EQ(line, "alpha") << "the order of insertion is kept";

    c.CreateCache(10);
    c.CachedText(0, line, 3);
    EXPECT_EQ(line, "zet");
    c.CachedText(0, line, 255);
    EXPECT_EQ(line, "zeta");
    EXPECT_EQ(c.built, 3);

    c.CachedText(c.Count(), line, 255);
    EXPECT_EQ(line, " ");
    EXPECT_EQ(c.built, 3) << "beyond the end GetText is not asked";
    EXPECT_TRUE(c.Cache()->Find(3, line)) << "and the blank is cached";

    *c.ItemAt<std::string>(0) = "changed";
    c.CachedText(0, line, 255);
    EXPECT_EQ(line, "zeta") << "the collection does not notice changes by itself";
    c.DropCached(0);
    c.CachedText(0, line, 255);
    EXPECT_EQ(line, "changed");
    EXPECT_EQ(c.built, 4);

    c.ClearCache();
    EXPECT_NE(c.Cache(), nullptr);
    c.CachedText(0, line, 255);
    EXPECT_EQ(c.built, 5);

    c.FreeAll();
    EXPECT_EQ(c.Cache()->Count(), 0);
    c.FreeCache();
    EXPECT_EQ(c.Cache(), nullptr);
}

TEST(CachedCollection, KeepsInsertionOrderAndNeverFindsAKey) {
    TStrCollWithCache c(2, 2);
    for (const char* s : {"b", "a", "b"}) c.Insert(new std::string(s));
    EXPECT_EQ(ItemText(c.At(0)), "b");
    EXPECT_EQ(ItemText(c.At(1)), "a");
    EXPECT_EQ(ItemText(c.At(2)), "b");
    std::int32_t index = -1;
    std::string key = "a";
    EXPECT_FALSE(c.Search(&key, index));
    EXPECT_EQ(index, 3);

    std::string line;
    *c.ItemAt<std::string>(0) = std::string(300, 'x');
    c.GetText(0, line);
    EXPECT_EQ(line.size(), 255u);
}

TEST(CachedCollection, GetTextMustBeSupplied) {
    MessageBoxScript boxes;
    TCollWithCache c(4, 4);
    c.Insert(new TCacheItem(0, "object item"));
    std::string line;
    EXPECT_THROW(c.CachedText(0, line, 255), EAbstractError);
    ASSERT_EQ(boxes.Boxes().size(), 1u);
    EXPECT_EQ(boxes.Boxes()[0].text, "Nutno přepsat metodu \"GetText\""_win);
}

TEST(CachedCollection, StreamCarriesTheNameAfterTheSortedForm) {
    TempDir tmp;
    const std::string path = tmp.File("SEZNAM.LST");
    TStrCollWithCache c(4, 2);
    c.Name = "Seznam skladu s dlouhym jmenem";  // cut to 20 bytes
    c.Insert(new std::string("b"));
    c.Insert(new std::string("a"));
    {
        TDOSStream out(path, kStreamCreate);
        c.Store(out);
    }
    std::string expected(
        "\0\0\x02\0\x04\0\x02\0"
        "\x01"
        "b"
        "\x01"
        "a"
        "\0"
        "\0\0\0\0"
        "\x14",
        18);
    expected += c.Name.substr(0, 20);
    EXPECT_EQ(ReadFileBytes(path), expected);

    TStrCollWithCache loaded(0, 0);
    loaded.CreateCache(10);
    std::string line;
    loaded.CachedText(0, line, 255);  // caches " " for index 0
    {
        TDOSStream in(path, kStreamOpenRead);
        loaded.Load(in);
        EXPECT_EQ(in.Status, 0);
    }
    EXPECT_EQ(loaded.Name, c.Name.substr(0, 20));
    EXPECT_EQ(loaded.Cache(), nullptr) << "loading drops the stale lines";
    loaded.CachedText(0, line, 255);
    EXPECT_EQ(line, "b");

    // A name whose length byte claims more than 20 characters reads as 20.
    std::string garbled = expected;
    garbled[17] = '\xFF';
    WriteFileBytes(path, garbled);
    TDOSStream in(path, kStreamOpenRead);
    TStrCollWithCache other(0, 0);
    other.Load(in);
    EXPECT_EQ(in.Status, 0);
    EXPECT_EQ(other.Name.size(), 20u);
}

}  // namespace
}  // namespace kavlen
