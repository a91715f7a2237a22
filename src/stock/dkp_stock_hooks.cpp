#include "stock/dkp_stock_hooks.h"

namespace kavlen {

DkpStockHooks DkpStockSteps;

}  // namespace kavlen
