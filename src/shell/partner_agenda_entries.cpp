/*
 * Points the partners agenda entry at its implementation; assigning it runs nothing yet.
 */
#include "shell/partner_agenda_entries.h"

#include "shell/agenda_entries.h"
#include "partners/partners_agenda.h"

namespace kavlen {

void InstallPartnerAgendaEntries() { PartnersAgenda = RunPartnersAgenda; }

}  // namespace kavlen
