#pragma once
// PriceListPrices: the sale prices A to E of every item of a price list, read
// once under the list's update lock and then looked up in memory, for a run
// that prices many items (an export of the cards). The lock is held for the
// read alone, with nothing shown meanwhile: other stations' look-ups and
// price changes wait for the read, never for the run.
//
//     OpenPriceList(warehouse);
//     const PriceListPrices prices(PriceListFile);
//     if (!prices.Whole()) return false;   // the list's error was shown
//     if (const auto* p = prices.Find(item)) ... (*p)[0] is level A

#include <array>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "base/numbers/real48.h"

namespace kavlen {

class TPriceList;

class PriceListPrices {
public:
    using Prices = std::array<Real48, 5>;

    // Reads every record of the list (none without a list).
    explicit PriceListPrices(TPriceList* list);

    // False when a read of the list failed: the prices are not all there.
    bool Whole() const { return whole_; }
    // The prices of the item (its key text, as TPriceList::ReadItem takes
    // it), or nullptr when the list has no record of it.
    const Prices* Find(std::string_view keyText) const;

private:
    std::vector<std::pair<std::string, Prices>> items_;  // by stored key
    bool whole_ = true;
};

}  // namespace kavlen
