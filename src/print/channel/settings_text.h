#pragma once
// The text settings files of the print path ("Tiskarny.INI", "DokumPRN.INI"):
// whole lines read at once, whole files replaced at once, and the sorted
// collection of named items both of them keep.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "base/base_object.h"
#include "base/sorted_collection.h"

namespace kavlen {

// The lines of a text file (CR LF or LF), each cut to 255 bytes; false when
// the file cannot be opened.
bool ReadSettingsLines(std::string_view fileName, std::vector<std::string>& lines);
// Replaces the file by the text: written beside it, then renamed over it, so
// that no station ever reads it half-written. 0 or the error number (shown).
std::int32_t WriteSettingsText(std::string_view fileName, std::string_view text);

// An item of a name-ordered list: the name is its key.
class TNamedItem : public TBaseObject {
public:
    explicit TNamedItem(std::string aName) : name(std::move(aName)) {}
    std::string name;  // up to 255 bytes
};

// A sorted collection of named items, ordered by the bytes of the name,
// without duplicates (limit 10, growth 10).
class TNamedCollection : public TSortedCollection {
public:
    TNamedCollection() : TSortedCollection(10, 10) {}
    int Compare(Key key1, Key key2) override;
    Key KeyOf(Item item) override;
    // The item of that name, or null.
    TNamedItem* Find(std::string_view name);
    template <class T>
    T* ItemNamed(std::string_view name) {
        return static_cast<T*>(Find(name));
    }
    // Inserts; an item whose name is present is freed and false answered.
    bool Add(TNamedItem* item) { return InsertOrFree(item); }
};

}  // namespace kavlen
