/*
 * Defines the one program-wide table of small-asset calls, empty until start-up.
 */
#include "windows/stock/documents/dkp_stock_hooks.h"

namespace kavlen {

DkpStockCallTable DkpStockCalls;

}  // namespace kavlen
