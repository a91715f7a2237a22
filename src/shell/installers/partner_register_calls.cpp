
#include "partners/partner_calls.h"
#include "shell/installers/installers.h"
#include "windows/codelists/code_list_loading.h"

namespace kavlen {

void InstallPartnerRegisterCalls() {
    // Step 9 of the code-list loading opens the register (the close of the
    // main window closes it, which may re-sort NAZVY11).
    CodeListLoadingCalls.openPartnerRegister = partner_calls::OpenRegister;
}

}  // namespace kavlen
