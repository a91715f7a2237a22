#pragma once
// TStringCollection: a sorted collection of heap strings (std::string*) that
// it owns, in ordinal byte order.

#include <cstdint>
#include <string>

#include "base/sorted_collection.h"

namespace kavlen {

class TStringCollection : public TSortedCollection {
public:
    TStringCollection(std::int32_t aLimit, std::int32_t aDelta);

    // Releases the string.
    void FreeItem(Item item) override;
    // The string as a length-prefixed string (cut to 255; no string as one 0 byte).
    void PutItem(TDOSStream& stream, Item item) const override;
    // Byte by byte as unsigned values; a prefix sorts first; exactly -1, 0 or
    // 1. No string compares as an empty one.
    int Compare(Key key1, Key key2) final;
    // The item itself: a string collection is ordered by its texts.
    Key KeyOf(Item item) final;
    // The sorted collection's binary search with the ordinal compare made in
    // place, not through the virtual calls for each step: the same position
    // and the same answer.
    bool Search(Key key, std::int32_t& index) override;

    const std::string& StrAt(std::int32_t index) const;
};

// The ordinal order of two texts: -1, 0 or 1.
int CompareOrdinal(std::string_view a, std::string_view b);

// The text of a string item (empty for no string).
inline std::string_view ItemText(const void* item) {
    return item ? std::string_view(*static_cast<const std::string*>(item)) : std::string_view();
}

}  // namespace kavlen
