#include "app/shell/partner_entries.h"

#include "app/shell/agenda_entries.h"
#include "partners/partner_calls.h"

namespace kavlen {

void InstallPartnerEntries() {
    // The close of the main window closes the register (which may re-sort NAZVY11).
    ClosePartnerRegister = [] { partner_calls::CloseRegister(); };
}

}  // namespace kavlen
