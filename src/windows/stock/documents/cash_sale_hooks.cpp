/*
 * Defines the one program-wide table of cash-sale calls, empty until start-up.
 */
#include "windows/stock/documents/cash_sale_hooks.h"

namespace kavlen {

CashSaleCallTable CashSaleCalls;

}  // namespace kavlen
