#pragma once
// TBaseObject: the root of the object items that collections keep, store and
// load. Its one field, `ObjectWord`, is the first thing an item writes to a
// stream.
//
// A descendant that adds fields overrides Store and Load: it first calls the
// base operation and then writes or reads its own fields in declaration order,
// each with its full width (a record of 146 bytes is written as 146 bytes).

#include <cstdint>

namespace kavlen {

class TDOSStream;

class TBaseObject {
public:
    TBaseObject() = default;  // Init
    // Done. Freeing an item runs it and releases the memory.
    virtual ~TBaseObject() = default;
    // Writes ObjectWord as 2 bytes.
    virtual void Store(TDOSStream& stream) const;
    // Reads 2 bytes into ObjectWord.
    virtual void Load(TDOSStream& stream);

    std::int16_t ObjectWord = 0;

protected:
    TBaseObject(const TBaseObject&) = default;
    TBaseObject& operator=(const TBaseObject&) = default;
};

}  // namespace kavlen
