/*
 * Passes each call straight to the partner register or the price list.
 */
#include "partners/partner_calls.h"

#include "partners/partner_register.h"
#include "partners/prices/price_list.h"

namespace kavlen::partner_calls {

void OpenRegister() {
    OpenPartnerRegister();
}
void CloseRegister() {
    ClosePartnerRegister();
}
void ClosePriceList() {
    // Unqualified, this name would find the wrapper itself and recurse without end.
    kavlen::ClosePriceList();
}

}  // namespace kavlen::partner_calls
