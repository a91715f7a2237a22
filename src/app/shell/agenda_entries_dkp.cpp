#include "app/shell/agenda_entries_dkp.h"

#include "agendas/dkp_change_run.h"
#include "agendas/dkp_responsible_places_agenda.h"
#include "app/shell/agenda_entries.h"
#include "ui/main_window_hooks.h"

namespace kavlen {

void InstallDkpEntries() {
    EditResponsibilityCentres = [] { ResponsiblePlacesAgenda(MainWindowWidget); };
    TakeOverDKPFromStock = [] { dkp::TakeOverDKPFromStock(); };
}

}  // namespace kavlen
