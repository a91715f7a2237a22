#pragma once
// TSortedCollection: a collection kept in the order of Compare applied to
// KeyOf of its items, with a binary search that always lands on the first
// position whose key is not below the key searched, also among equal keys.

#include <cstdint>

#include "base/collection.h"

namespace kavlen {

class TSortedCollection : public TCollection {
public:
    using Key = const void*;

    // TSortedCollection.Create: Duplicates false.
    TSortedCollection(std::int32_t aLimit, std::int32_t aDelta);

    // Inherited, then the Duplicates byte.
    void Store(TDOSStream& stream) const override;
    void Load(TDOSStream& stream) override;
    // Inserts in key order: at the position Search gives, so a new item goes
    // before the items with an equal key. Without Duplicates an item whose key
    // is present is not inserted and not freed: it stays the caller's.
    void Insert(Item item) override;

    // Negative, 0 or positive as key1 sorts before, equal to or after key2.
    // Every sorted collection must supply it: the base reports that it must
    // be overridden and stops the operation (EAbstractError).
    virtual int Compare(Key key1, Key key2);
    // The item reference itself.
    virtual Key KeyOf(Item item);
    // Binary search: index := the first position whose key is not below the
    // key (Count when none); true when a position with an equal key exists.
    virtual bool Search(Key key, std::int32_t& index);

    // Search for the item's key, then walk forward to that very reference;
    // -1 when absent. Replaces the identity search of TCollection.
    std::int32_t IndexOf(Item item);

    // Whether items with equal keys may coexist.
    bool Duplicates = false;
};

}  // namespace kavlen
