#include "stock/document_windows/dkp_stock_hooks.h"

namespace kavlen {

DkpStockHooks DkpStockSteps;

}  // namespace kavlen
