/*
 * Copies the prices out of the list into a sorted vector while the whole list is locked, then
 * answers look-ups by binary search without touching the file again.
 */
#include "partners/prices/price_list_prices.h"

#include <algorithm>

#include "core/program/item_keys.h"
#include "partners/prices/price_list.h"

namespace kavlen {

PriceListPrices::PriceListPrices(TPriceList* list) {
    // Without a list the object stays empty and whole_ stays true: Whole() passes and Find returns
    // nullptr for every key.
    if (list == nullptr) return;
    list->LockWhole();
    if (!list->First()) {
        while (list->OK() && !list->Eof()) {
            PriceListRecord r{};
            list->ReadSE(&r);
            if (!list->OK()) break;
            Prices prices;
            std::copy(std::begin(r.prices), std::end(r.prices), prices.begin());
            items_.emplace_back(std::string(RecordKey(&r, kPriceListRecLen)), prices);
        }
    }
    // Taken before the unlock, so it tells the result of the read itself.
    whole_ = list->OK();
    list->UnlockWhole();
    // The chain is in key order already; the first record of a key is the one found.
    std::stable_sort(items_.begin(), items_.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
}

const PriceListPrices::Prices* PriceListPrices::Find(std::string_view keyText) const {
    const std::string key = ItemKeyFromText(keyText).substr(0, 10);
    const auto at =
        std::lower_bound(items_.begin(), items_.end(), key,
                         [](const auto& item, const std::string& k) { return item.first < k; });
    // The end test comes first, as a key above the last item leaves nothing to dereference.
    return at != items_.end() && at->first == key ? &at->second : nullptr;
}

}  // namespace kavlen
