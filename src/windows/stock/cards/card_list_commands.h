#pragma once
// The card list's commands that other agendas carry out on the current card
// (in the program-wide card buffer), and the lists those agendas keep open
// while the card list runs: one dispatching function keyed by command, with
// one case per agenda calling its function directly.
//
//     RunCardListCommand(725);   // the excise-duty record of the current card

namespace kavlen {

// 0 the recipe, 180 the warehouse recalculation, 710 the blocking cards,
// 713 the .DBF export of the cards, 725 the excise-duty record; any other
// command (719 FORMULA among them) does nothing.
void RunCardListCommand(int command);

// The Intrastat code lists, the invoice list of the working month and the
// excise-duty items, opened as the card list starts and released as it ends.
void OpenCardAgendaLists();
void CloseCardAgendaLists();

}  // namespace kavlen
