#include "base/sorted_collection.h"

#include "base/abstract_operation.h"
#include "base/files/dos_stream.h"

namespace kavlen {

TSortedCollection::TSortedCollection(std::int32_t aLimit, std::int32_t aDelta)
    : TCollection(aLimit, aDelta) {}

void TSortedCollection::Store(TDOSStream& stream) const {
    TCollection::Store(stream);
    stream.WriteByte(Duplicates ? 1 : 0);
}

void TSortedCollection::Load(TDOSStream& stream) {
    TCollection::Load(stream);
    if (stream.Status != 0) return;
    std::uint8_t duplicates = stream.ReadByte();
    if (stream.Status == 0) Duplicates = duplicates != 0;
}

int TSortedCollection::Compare(Key, Key) {
    AbstractOperation("Compare");
}

TSortedCollection::Key TSortedCollection::KeyOf(Item item) {
    return item;
}

bool TSortedCollection::Search(Key key, std::int32_t& index) {
    std::int32_t lo = 0;
    std::int32_t hi = Count() - 1;
    // A key after the last one (a list loaded in its order) goes at the end:
    // the search below would end there too.
    if (hi >= 0 && Compare(KeyOf(At(hi)), key) < 0) {
        index = Count();
        return false;
    }
    bool found = false;
    // No early exit on a match: the search ends on the first of equal keys.
    while (lo <= hi) {
        std::int32_t mid = lo + (hi - lo) / 2;
        int c = Compare(KeyOf(At(mid)), key);
        if (c < 0) {
            lo = mid + 1;
        } else {
            hi = mid - 1;
            if (c == 0) found = true;
        }
    }
    index = lo;
    return found;
}

void TSortedCollection::Insert(Item item) {
    std::int32_t index = 0;
    if (!Search(KeyOf(item), index) || Duplicates) AtInsert(index, item);
}

std::int32_t TSortedCollection::IndexOf(Item item) {
    std::int32_t index = 0;
    if (!Search(KeyOf(item), index)) return -1;
    for (; index < Count(); ++index)
        if (At(index) == item) return index;
    return -1;
}

}  // namespace kavlen
