#include "stock/document_windows/cash_sale_hooks.h"

namespace kavlen {

std::function<void(double total)> ShowSaleOnDisplay;
std::function<void(std::int32_t number, const DocumentRecord& first, bool mayEdit,
                   bool itemsAllowed)>
    OpenSalesSlip;

}  // namespace kavlen
