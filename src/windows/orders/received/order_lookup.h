#pragma once
// TLookupObjD: the open received orders of the working year (all of them, or
// those of one customer) as a pick list. A line holds the order's 8-character
// key in characters 2 to 9 and the customer's number between "(" and ")".

#include <cstdint>
#include <string>
#include <string_view>

#include "base/lookup_collection.h"

namespace kavlen {

class TLookupObjD : public TLookupColl {
public:
    // customer 0 with `all`: every open order.
    TLookupObjD(std::int32_t customer, bool all);
};

// The key of a pick-list line (characters 2 to 9, blanks of 3 to 8 as "0").
std::string OrderKeyOfLookupLine(std::string_view line);

// "Výběr objednávky": the customer's open orders to choose from; the chosen
// key, empty when there is none ("Zakázky nejsou") or none was chosen.
std::string ChooseCustomerOrder(std::int32_t customer);

}  // namespace kavlen
