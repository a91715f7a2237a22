#include "base/cached_collection.h"

#include <algorithm>

#include "base/abstract_operation.h"
#include "base/files/dos_stream.h"
#include "base/string_collection.h"

namespace kavlen {

namespace {

constexpr int kNameLength = 20;

}  // namespace

// --- TCache

TCache::TCache(std::int32_t lines) : TSortedCollection(std::max<std::int32_t>(lines, 1), 0) {}

int TCache::Compare(Key key1, Key key2) {
    std::int32_t a = *static_cast<const std::int32_t*>(key1);
    std::int32_t b = *static_cast<const std::int32_t*>(key2);
    if (a == b) return 0;
    return a > b ? 1 : -1;
}

TCache::Key TCache::KeyOf(Item item) {
    return &static_cast<TCacheItem*>(item)->Index;
}

void TCache::Insert(Item item) {
    std::int32_t index = 0;
    if (Search(KeyOf(item), index)) return;
    if (Count() == Limit()) {
        // Keep the lines around the new one: drop the farthest on the other side.
        if (index < Count() / 2) {
            AtFree(Count() - 1);
        } else {
            AtFree(0);
            --index;
        }
    }
    AtInsert(index, item);
}

bool TCache::Find(std::int32_t index, std::string& text) {
    std::int32_t at = 0;
    if (!Search(&index, at)) return false;
    text = ItemAt<TCacheItem>(at)->Text;
    return true;
}

void TCache::Remove(std::int32_t index) {
    std::int32_t at = 0;
    if (Search(&index, at)) AtFree(at);
}

// --- TCollWithCache

TCollWithCache::TCollWithCache(std::int32_t aLimit, std::int32_t aDelta)
    : TSortedCollection(aLimit, aDelta) {}

TCollWithCache::~TCollWithCache() {
    FreeCache();
}

void TCollWithCache::Store(TDOSStream& stream) const {
    TSortedCollection::Store(stream);
    stream.WriteInt32(0);  // reserved
    stream.WriteShortStringField(Name, kNameLength);
}

void TCollWithCache::Load(TDOSStream& stream) {
    // The lines of the items loaded over are no longer true.
    FreeCache();
    TSortedCollection::Load(stream);
    if (stream.Status != 0) return;
    stream.ReadInt32();  // reserved
    if (stream.Status != 0) return;
    std::string name = stream.ReadShortStringField(kNameLength);
    if (stream.Status == 0) Name = std::move(name);
}

void TCollWithCache::FreeAll() {
    TSortedCollection::FreeAll();
    ClearCache();
}

int TCollWithCache::Compare(Key, Key) {
    return -1;
}

void TCollWithCache::GetText(std::int32_t, std::string&) {
    AbstractOperation("GetText");
}

void TCollWithCache::CreateCache(std::int32_t n) {
    cache_ = std::make_unique<TCache>(n);
}

void TCollWithCache::FreeCache() {
    cache_.reset();
}

void TCollWithCache::ClearCache() {
    if (cache_) cache_->FreeAll();
}

void TCollWithCache::DropCached(std::int32_t index) {
    if (cache_) cache_->Remove(index);
}

void TCollWithCache::CachedText(std::int32_t index, std::string& destination, int maxLength) {
    std::string line;
    if (!cache_ || !cache_->Find(index, line)) {
        if (index < Count())
            GetText(index, line);
        else
            line = " ";
        if (cache_) cache_->InsertOrFree(new TCacheItem(index, line));
    }
    if (maxLength < 0) maxLength = 0;
    if (line.size() > static_cast<std::size_t>(maxLength))
        line.resize(static_cast<std::size_t>(maxLength));
    destination = std::move(line);
}

// --- TStrCollWithCache

TStrCollWithCache::TStrCollWithCache(std::int32_t aLimit, std::int32_t aDelta)
    : TCollWithCache(aLimit, aDelta) {
    HoldStrings();
}

void TStrCollWithCache::FreeItem(Item item) {
    FreeString(item);
}

void TStrCollWithCache::GetText(std::int32_t index, std::string& line) {
    line = ItemText(At(index)).substr(0, 255);
}

}  // namespace kavlen
