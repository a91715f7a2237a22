/*
 * Orders a sorted collection by the text of its heap strings. Item and key are the same pointer,
 * and a null one counts as empty text throughout.
 */
#include "base/string_collection.h"

#include <algorithm>
#include <cstring>

namespace kavlen {

int CompareOrdinal(std::string_view a, std::string_view b) {
    std::size_t n = std::min(a.size(), b.size());
    // An empty view may hold a null pointer, so memcmp is skipped at length 0. For "ab" and "abc"
    // the two shared bytes tie and the lengths give -1.
    int c = n ? std::memcmp(a.data(), b.data(), n) : 0;  // memcmp compares as unsigned char
    if (c != 0) return c < 0 ? -1 : 1;
    if (a.size() == b.size()) return 0;
    return a.size() < b.size() ? -1 : 1;
}

TStringCollection::TStringCollection(std::int32_t aLimit, std::int32_t aDelta)
    : TSortedCollection(aLimit, aDelta) {
    HoldStrings();
}

void TStringCollection::FreeItem(Item item) {
    FreeString(item);
}

void TStringCollection::PutItem(TDOSStream& stream, Item item) const {
    PutString(stream, item);
}

int TStringCollection::Compare(Key key1, Key key2) {
    return CompareOrdinal(ItemText(key1), ItemText(key2));
}

TSortedCollection::Key TStringCollection::KeyOf(Item item) {
    return item;
}

bool TStringCollection::Search(Key key, std::int32_t& index) {
    // The view's < also compares bytes as unsigned, so this order must stay in step with
    // CompareOrdinal.
    const std::string_view wanted = ItemText(key);
    const std::int32_t count = Count();
    // A key after the last one goes at the end, as in the sorted collection.
    if (count > 0 && ItemText(At(count - 1)) < wanted) {
        index = count;
        return false;
    }
    // The first position whose text is not below the key.
    std::int32_t lo = 0;
    std::int32_t hi = count;
    while (lo < hi) {
        const std::int32_t mid = lo + (hi - lo) / 2;
        if (ItemText(At(mid)) < wanted)
            lo = mid + 1;
        else
            hi = mid;
    }
    // Among duplicates this is the first: in "a", "c", "c" the key "c" gives 1 and true, "b" gives
    // 1 and false.
    index = lo;
    return lo < count && ItemText(At(lo)) == wanted;
}

const std::string& TStringCollection::StrAt(std::int32_t index) const {
    // Static, so the returned reference outlives the call.
    static const std::string kNone;
    const auto* text = ItemAt<const std::string>(index);
    return text ? *text : kNone;
}

}  // namespace kavlen
