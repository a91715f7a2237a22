#pragma once
// The commands of the document list window that other subsystems carry out
// on the document at a registry position (0-based; -1 with an empty list):
// one dispatching function keyed by command number, and the lists other
// agendas keep open while the window runs.
//
//     RunDocumentListCommand(1752, p);   // "Převod prodejek" into the cash book
//
// Each subsystem's command is one case of RunDocumentListCommand's switch,
// calling that subsystem's function directly; a command no case names does
// nothing.

#include <optional>

namespace kavlen {

// 204 the document, 205..207 delivery notes, 222 the picking list. Printing
// several documents in one run, `vatRecap` keeps the first delivery note's
// answer to its VAT recapitulation question for the others.
void PrintFromDocumentList(int command, int position, std::optional<bool>* vatRecap = nullptr);

// 221 the receipt's INTRASTAT recapitulation; 506 and 507 the statistics of
// the document's invoice (its movement type chooses arrival or dispatch);
// 1005 the recapitulation of the cash sales' transfer; 1751 the .DBF export
// of the month's document items; 1752 the month's cash sales into the cash
// book.
void RunDocumentListCommand(int command, int position);

// The excise-duty list kept open while the window runs at sites 204 and 206
// (ExciseProofForced), unless something else opened it first; and its
// release when the window ends.
void OpenDocumentAgendaLists();
void CloseDocumentAgendaLists();

}  // namespace kavlen
