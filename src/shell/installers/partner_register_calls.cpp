#include "shell/installers/partner_register_calls.h"

#include "codelists/code_list_loading.h"
#include "partners/partner_calls.h"

namespace kavlen {

void InstallPartnerEntries() {
    // Step 9 of the code-list loading opens the register (the close of the
    // main window closes it, which may re-sort NAZVY11).
    OpenPartnerRegisterHook = [] { partner_calls::OpenRegister(); };
}

}  // namespace kavlen
