#include "partners/partner_calls.h"

#include "partners/partner_register.h"

namespace kavlen::partner_calls {

void OpenRegister() { OpenPartnerRegister(); }
void CloseRegister() { ClosePartnerRegister(); }

}  // namespace kavlen::partner_calls
