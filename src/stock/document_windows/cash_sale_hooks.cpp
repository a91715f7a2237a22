/*
 * Defines the program-wide CashSaleCalls table; nothing here fills its entries.
 */
#include "stock/document_windows/cash_sale_hooks.h"

namespace kavlen {

CashSaleCallTable CashSaleCalls;

}  // namespace kavlen
