#pragma once
// Annual contracts of KVCEN.ODB (kinds "1" and "2" of the item part): the
// date rules of the contract dialog and the calls into the stock cards that
// the contract window needs. The stock cards sit above the partners, so they
// install the hooks below at start-up; an empty hook answers as if the item
// had no card and no movement.

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "base/numbers/date_num.h"
#include "partners/prices/customer_prices.h"

namespace kavlen {

// What the windows show of an item's card in a warehouse.
struct CustomerPriceCard {
    bool exists = false;
    std::string name;  // file code page
    double stockPrice = 0;
    double balance = 0;
};
CustomerPriceCard CustomerPriceCardOf(std::int32_t warehouse, std::string_view itemKey);

double ContractRemaining(std::int32_t partner, const CustomerPriceRecord& contract);
// The same for each of a partner's contracts, in their order, in one run.
std::vector<double> ContractRemainings(std::int32_t partner,
                                       const std::vector<CustomerPriceRecord>& contracts);
// The calls up to the folders above, filled by their installers at start-up.
struct AnnualContractCallTable {
    std::function<CustomerPriceCard(std::int32_t warehouse, std::string_view itemKey)>
        customerPriceCard;
    // The quantity of each contract not yet taken by the partner's sales.
    std::function<std::vector<double>(std::int32_t partner,
                                      const std::vector<CustomerPriceRecord>& contracts)>
        contractRemainings;
};
extern AnnualContractCallTable AnnualContractCalls;

// The date rules of a contract: empty when the dates are valid, otherwise the
// message of the first rule broken (file code page). `field` 3 checks the
// start, 4 the end (with the start).
std::string ContractDateError(int field, DateNum start, DateNum end, int workingYear);

// The kind a new contract takes: "1" when that key is free, else "2"; 0 when
// both are live.
char FreeContractKind(TCustomerPriceFile& file, std::int32_t partner, std::int32_t warehouse,
                      std::string_view itemKey);

}  // namespace kavlen
