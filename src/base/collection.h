#pragma once
// TCollection: the growable list under every in-memory list of the program.
//
// Items are untyped references (`Item`): object items (TBaseObject
// descendants), heap strings (`std::string*`, in collections that hold
// strings), or records a descendant chooses and frees in its own FreeItem.
//
// Ownership: the collection owns its items.
// - Insert / AtInsert hand an item over. A sorted collection without
//   duplicates does not take an item whose key is present: it stays the
//   caller's (InsertOrFree frees it instead).
// - AtDelete and DeleteAll hand items back to the caller without freeing them.
// - AtFree, DeleteAndFree, FreeAll and the destructor free them through the
//   virtual FreeItem.
// C++ runs a base destructor with the base's operations, so ~TCollection
// frees what is left as object items or, in a collection that holds strings,
// as strings. A descendant whose FreeItem frees anything else calls FreeAll()
// in its own destructor.
//
// Bad positions raise EListError ("List index out of bounds (%d)", "List
// capacity out of bounds (%d)"); the collection is left unchanged.
//
// Stream form (little-endian): Status (2), Count (2), Limit (2), low 16 bits
// of Delta (2), then every item as PutItem writes it. A sorted collection adds
// its Duplicates byte, a cached one its own fields after that.

#include <cstdint>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "base/base_object.h"

namespace kavlen {

class TDOSStream;

// Most positions a list can hold.
constexpr std::int32_t kMaxListSize = 134217727;
// Most items a stored collection can hold (its count is 16 bits on the stream).
constexpr std::int32_t kMaxStoredItems = 32767;

class EListError : public std::out_of_range {
public:
    using std::out_of_range::out_of_range;
};

class TCollection {
public:
    using Item = void*;

    // TCollection.Create: empty; Limit := aLimit, Delta := aDelta, Status := 0.
    TCollection(std::int32_t aLimit, std::int32_t aDelta);
    // Destroy: FreeAll, then the list itself.
    virtual ~TCollection();
    TCollection(const TCollection&) = delete;
    TCollection& operator=(const TCollection&) = delete;

    // --- virtual operations, in the family's order
    // Header and items.
    virtual void Store(TDOSStream& stream) const;
    // Header and items: for each item GetItem gives a new object item that
    // reads itself, or, when it gives none, a string item is read (only in a
    // collection that holds strings). Each item then goes through Insert, so a
    // sorted collection re-sorts as it loads. Loading stops early when the
    // stream comes short (its Status is then -1); the item read last is freed.
    virtual void Load(TDOSStream& stream);
    // A new, empty object item for Load; none in the base.
    virtual std::unique_ptr<TBaseObject> GetItem();
    // An object item: its destructor, then its memory; a string item of a
    // collection that holds strings: the string; no item: nothing.
    virtual void FreeItem(Item item);
    // Appends (growing when full).
    virtual void Insert(Item item);
    // The item's own Store (a string item of a collection that holds strings:
    // one length byte and at most 255 bytes of text, no string as one 0 byte).
    virtual void PutItem(TDOSStream& stream, Item item) const;
    // FreeItem on every item in position order, then Count := 0. Limit stays.
    virtual void FreeAll();

    // --- positions
    Item At(std::int32_t index) const;
    template <class T>
    T* ItemAt(std::int32_t index) const {
        return static_cast<T*>(At(index));
    }
    // Removes the position; the item goes back to the caller.
    void AtDelete(std::int32_t index);
    // Takes the item, removes the position, then FreeItem on the item.
    void AtFree(std::int32_t index);
    // Grows when full, then inserts at the position (0 to Count).
    void AtInsert(std::int32_t index, Item item);
    // `count` positions holding no item added at the end: the same as that
    // many AtInsert(Count(), nullptr), Limit growing by the same steps.
    void AppendEmpty(std::int32_t count);
    // Count := 0; no item is freed.
    void DeleteAll();
    // Removes the first position holding that very reference, then FreeItem.
    void DeleteAndFree(Item item);
    // First position holding that very reference, -1 when absent.
    std::int32_t IndexOf(Item item) const;

    // Insert that keeps nothing lost: frees the item when the collection did
    // not take it. Returns whether it was taken.
    bool InsertOrFree(Item item);

    std::int32_t Count() const { return static_cast<std::int32_t>(items_.size()); }
    std::int32_t Limit() const { return limit_; }
    // Sets the capacity; below Count or above kMaxListSize raises
    // "List capacity out of bounds (%d)".
    void SetLimit(std::int32_t newLimit);

    // Growth step: when an insert finds the list full, Limit grows by Delta;
    // with a Delta of 0 by the list's own rule (4 up to a capacity of 8, 16 up
    // to 64, a quarter above).
    std::int32_t Delta = 0;
    // Kept on the stream; not otherwise used by the collection.
    std::int16_t Status = 0;

protected:
    // Collections whose items are heap strings say so in their constructor.
    void HoldStrings() { holdsStrings_ = true; }
    bool HoldsStrings() const { return holdsStrings_; }

    // Frees a heap string item.
    static void FreeString(Item item) { delete static_cast<std::string*>(item); }
    // Writes a string item: length byte and text cut to 255; no string as 0.
    static void PutString(TDOSStream& stream, Item item);

private:
    void Grow();
    [[noreturn]] static void IndexError(std::int64_t index);
    [[noreturn]] static void CapacityError(std::int64_t capacity);

    std::vector<Item> items_;
    std::int32_t limit_ = 0;
    bool holdsStrings_ = false;
};

}  // namespace kavlen
