#pragma once
// Command 343 "Přepočítání obalového konta" and the month recalculation's
// packaging step: the working month's documents taken for period work, then
// the recalculation (agendas/packaging/packaging_carry_over.h) in the
// recalculation window, its two bars following the pass over the documents
// and the sort.

namespace kavlen {

// Refused with its message while another station uses the month's
// documents; nothing without packaging groups (the window opens and closes).
void RunPackagingRecalculation();

}  // namespace kavlen
