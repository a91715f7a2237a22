#include "base/collection.h"

#include <algorithm>
#include <string>

#include "base/files/dos_stream.h"

namespace kavlen {

TCollection::TCollection(std::int32_t aLimit, std::int32_t aDelta) : Delta(aDelta) {
    SetLimit(aLimit);
}

TCollection::~TCollection() {
    TCollection::FreeAll();
}

void TCollection::IndexError(std::int64_t index) {
    throw EListError("List index out of bounds (" + std::to_string(index) + ")");
}

void TCollection::CapacityError(std::int64_t capacity) {
    throw EListError("List capacity out of bounds (" + std::to_string(capacity) + ")");
}

void TCollection::SetLimit(std::int32_t newLimit) {
    if (newLimit < Count() || newLimit > kMaxListSize) CapacityError(newLimit);
    limit_ = newLimit;
}

void TCollection::Grow() {
    if (Count() < limit_) return;
    std::int64_t grown = std::int64_t{limit_} + Delta;
    if (grown < Count() || grown > kMaxListSize) CapacityError(grown);
    limit_ = static_cast<std::int32_t>(grown);
    if (Count() < limit_) return;
    // Still full (a Delta of 0): the list's own rule.
    std::int32_t step = limit_ > 64 ? limit_ / 4 : (limit_ > 8 ? 16 : 4);
    grown = std::int64_t{limit_} + step;
    if (grown > kMaxListSize) CapacityError(grown);
    limit_ = static_cast<std::int32_t>(grown);
}

TCollection::Item TCollection::At(std::int32_t index) const {
    if (index < 0 || index >= Count()) IndexError(index);
    return items_[static_cast<std::size_t>(index)];
}

void TCollection::AtDelete(std::int32_t index) {
    if (index < 0 || index >= Count()) IndexError(index);
    items_.erase(items_.begin() + index);
}

void TCollection::AtFree(std::int32_t index) {
    Item item = At(index);
    AtDelete(index);
    FreeItem(item);
}

void TCollection::AtInsert(std::int32_t index, Item item) {
    if (index < 0 || index > Count()) IndexError(index);
    Grow();
    items_.insert(items_.begin() + index, item);
}

void TCollection::AppendEmpty(std::int32_t count) {
    if (count <= 0) return;
    items_.reserve(items_.size() + static_cast<std::size_t>(count));
    // Up to the limit at a time: the limit grows by the same steps as single
    // inserts make it, and a refused step keeps the positions before it.
    while (count > 0) {
        Grow();
        const std::int32_t run = std::min(count, limit_ - Count());
        items_.resize(items_.size() + static_cast<std::size_t>(run), nullptr);
        count -= run;
    }
}

void TCollection::DeleteAll() {
    items_.clear();
}

void TCollection::DeleteAndFree(Item item) {
    std::int32_t index = TCollection::IndexOf(item);
    if (index < 0) IndexError(index);
    AtDelete(index);
    FreeItem(item);
}

std::int32_t TCollection::IndexOf(Item item) const {
    for (std::size_t i = 0; i < items_.size(); ++i)
        if (items_[i] == item) return static_cast<std::int32_t>(i);
    return -1;
}

bool TCollection::InsertOrFree(Item item) {
    std::int32_t before = Count();
    try {
        Insert(item);
    } catch (...) {
        if (TCollection::IndexOf(item) < 0) FreeItem(item);
        throw;
    }
    // An insert that took the item grew the list, unless it made room by
    // freeing another item (a full cache): then the item is in it.
    if (Count() > before || TCollection::IndexOf(item) >= 0) return true;
    FreeItem(item);
    return false;
}

void TCollection::FreeItem(Item item) {
    if (item == nullptr) return;
    if (holdsStrings_)
        FreeString(item);
    else
        delete static_cast<TBaseObject*>(item);
}

void TCollection::Insert(Item item) {
    AtInsert(Count(), item);
}

void TCollection::PutString(TDOSStream& stream, Item item) {
    if (item == nullptr)
        stream.WriteByte(0);
    else
        stream.WriteShortString(*static_cast<const std::string*>(item));
}

void TCollection::PutItem(TDOSStream& stream, Item item) const {
    if (holdsStrings_) {
        PutString(stream, item);
        return;
    }
    // An empty position has no Store; nothing that a Load could read back
    // stands for it.
    if (item == nullptr) throw EListError("List item to store is missing");
    static_cast<const TBaseObject*>(item)->Store(stream);
}

void TCollection::FreeAll() {
    for (Item item : items_) FreeItem(item);
    items_.clear();
}

void TCollection::Store(TDOSStream& stream) const {
    // The count is 16 bits on the stream: more items would come back as a
    // different number of items.
    if (Count() > kMaxStoredItems)
        throw EListError("List count out of bounds (" + std::to_string(Count()) + ")");
    stream.WriteInt16(Status);
    stream.WriteInt16(static_cast<std::int16_t>(Count()));
    // A capacity beyond 16 bits is written as the most a stored list holds,
    // so that the stream can be loaded again.
    stream.WriteInt16(
        static_cast<std::int16_t>(limit_ > kMaxStoredItems ? kMaxStoredItems : limit_));
    stream.WriteInt16(static_cast<std::int16_t>(Delta & 0xFFFF));
    for (Item item : items_) PutItem(stream, item);
}

std::unique_ptr<TBaseObject> TCollection::GetItem() {
    return nullptr;
}

void TCollection::Load(TDOSStream& stream) {
    unsigned char header[8] = {};
    if (stream.Read(header, sizeof header) != sizeof header) return;
    auto word = [&](int at) {
        return static_cast<std::int16_t>(header[at] | (header[at + 1] << 8));
    };
    SetLimit(word(4));
    Status = word(0);
    const std::int16_t count = word(2);
    Delta = static_cast<std::int32_t>((static_cast<std::uint32_t>(Delta) & 0xFFFF0000u) |
                                      static_cast<std::uint16_t>(word(6)));
    for (std::int32_t i = 0; i < count; ++i) {
        Item item;
        if (std::unique_ptr<TBaseObject> object = GetItem()) {
            object->Load(stream);
            if (stream.Status != 0) return;  // the object is freed with its pointer
            item = object.release();
        } else {
            if (!holdsStrings_)
                throw EListError("List items cannot be loaded: GetItem gives no item");
            std::string text = stream.ReadShortString();
            if (stream.Status != 0) return;
            item = new std::string(std::move(text));
        }
        InsertOrFree(item);
    }
}

}  // namespace kavlen
