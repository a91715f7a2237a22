#pragma once
// What stock documents ask of the small-asset register (DKP), which lives
// above this layer and fills these at start-up. Each does nothing while empty.
//
// A document of a movement type with characteristic 7 puts small assets into
// use: its header field names the responsible place (picked from the
// register's places), each line's inventory number is checked against the
// month's state, and when its lines window closes on a change the month's
// movements are taken over from the stock documents again.

#include <cstdint>
#include <functional>
#include <memory>

#include "base/lookup_collection.h"

namespace kavlen {

struct DkpStockCallTable {
    // The pick list of the header's responsible-place field.
    std::function<std::unique_ptr<TLookupColl>()> placeLookup;
    // Whether the item (plant, centre, responsible place, inventory number)
    // is in the working month's state.
    std::function<bool(int plant, int centre, std::int32_t place, std::int32_t inventory)>
        itemInUse;
    // The take-over of the month's asset movements and the change run.
    std::function<void()> takeOver;
};
extern DkpStockCallTable DkpStockCalls;

}  // namespace kavlen
