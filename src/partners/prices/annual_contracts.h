#pragma once
// Annual contracts of KVCEN.ODB (kinds "1" and "2" of the item part): the
// date rules of the contract dialog and the kind a new contract takes. What
// a contract has left to take is read from the stock cards by the contract
// window itself (windows/stock/cards/contract_movements.h).

#include <cstdint>
#include <string>
#include <string_view>

#include "base/numbers/date_num.h"
#include "partners/prices/customer_prices.h"

namespace kavlen {

// The date rules of a contract: empty when the dates are valid, otherwise the
// message of the first rule broken (file code page). `field` 3 checks the
// start, 4 the end (with the start).
std::string ContractDateError(int field, DateNum start, DateNum end, int workingYear);

// The kind a new contract takes: "1" when that key is free, else "2"; 0 when
// both are live.
char FreeContractKind(TCustomerPriceFile& file, std::int32_t partner, std::int32_t warehouse,
                      std::string_view itemKey);

}  // namespace kavlen
