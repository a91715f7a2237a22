/*
 * Defines the program-wide DkpStockCalls table; nothing here fills its entries.
 */
#include "stock/document_windows/dkp_stock_hooks.h"

namespace kavlen {

DkpStockCallTable DkpStockCalls;

}  // namespace kavlen
