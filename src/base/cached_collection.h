#pragma once
// Collections whose display lines come from the virtual GetText and are kept
// in a small bounded cache of recent lines, for windows that draw lines one
// by one as they scroll into view.
//
// The collection drops cached lines only in FreeAll and its destructor:
// whoever changes, inserts or removes items calls DropCached for a changed
// index, or ClearCache when indexes shift.

#include <cstdint>
#include <memory>
#include <string>
#include <utility>

#include "base/sorted_collection.h"

namespace kavlen {

// One cached display line.
class TCacheItem : public TBaseObject {
public:
    TCacheItem(std::int32_t index, std::string text) : Index(index), Text(std::move(text)) {}

    std::int32_t Index = 0;  // the item index whose line this is
    std::string Text;        // the display line
};

// The line cache: TCacheItem entries in ascending Index order, no duplicates.
// Its Limit is the number of lines it keeps; its Delta is 0.
class TCache : public TSortedCollection {
public:
    // A cache that keeps `lines` lines (at least 1).
    explicit TCache(std::int32_t lines);

    // Does nothing when the index is cached already (the entry stays the
    // caller's). When full, frees the highest index if the entry goes into
    // the lower half, else the lowest, then inserts.
    void Insert(Item item) override;
    // Two indexes (const std::int32_t*): 0 equal, 1 when the first is
    // greater, else -1.
    int Compare(Key key1, Key key2) override;
    // The entry's Index.
    Key KeyOf(Item item) override;

    // True and the cached line when the index is cached.
    bool Find(std::int32_t index, std::string& text);
    // Frees the entry of that index when present.
    void Remove(std::int32_t index);
};

class TCollWithCache : public TSortedCollection {
public:
    // TCollWithCache.Create: no cache, Name empty.
    TCollWithCache(std::int32_t aLimit, std::int32_t aDelta);
    // FreeCache, then the inherited destructor.
    ~TCollWithCache() override;

    // The sorted form, then 4 reserved bytes (written as 0, ignored on
    // reading) and Name as 21 bytes (length byte and 20 characters). Loading
    // also frees the cache.
    void Store(TDOSStream& stream) const override;
    void Load(TDOSStream& stream) override;
    // Inherited, then ClearCache.
    void FreeAll() override;
    // Always -1: Insert appends and Search finds nothing, so the collection
    // keeps the order of insertion unless a descendant compares.
    int Compare(Key key1, Key key2) override;
    // The display line of an item. Every descendant supplies it: the base
    // reports that it must be overridden and stops (EAbstractError).
    virtual void GetText(std::int32_t index, std::string& line);

    // A new cache keeping n lines (n at least 1), in place of any old one.
    void CreateCache(std::int32_t n);
    // Frees the cache; the collection has none afterwards.
    void FreeCache();
    // Frees every cached line; the cache stays.
    void ClearCache();
    // Forgets the cached line of one index.
    void DropCached(std::int32_t index);
    // The display line of an index, cut to maxLength: from the cache, else
    // from GetText (then cached). An index at or beyond Count gives " "
    // without asking GetText, and that answer is cached like any other.
    void CachedText(std::int32_t index, std::string& destination, int maxLength);

    TCache* Cache() const { return cache_.get(); }

    // Kept on the stream; at most 20 characters.
    std::string Name;

private:
    std::unique_ptr<TCache> cache_;
};

// A cached collection whose items are heap strings (std::string*) that it
// owns; it keeps the order of insertion.
class TStrCollWithCache : public TCollWithCache {
public:
    TStrCollWithCache(std::int32_t aLimit, std::int32_t aDelta);

    // Releases the string.
    void FreeItem(Item item) override;
    // The item's string (its first 255 characters).
    void GetText(std::int32_t index, std::string& line) override;
};

}  // namespace kavlen
