#pragma once
// The card walk behind NAZVY30 (command 386): the cards of a warehouse of
// the working period in physical order, as the code-list tool takes them.
// Start-up installs it as AccountingLinkCalls.walkWarehouseCards.

#include <string>

#include "codelists/accounting_link_tools.h"

namespace kavlen {

// Opens the warehouse's card file (OpenCardFile: it becomes the current one),
// tells the number of cards and hands over every card, live or not. A card
// file that does not open hands over nothing.
void WalkNazvy30Cards(const std::string& warehouse, const CardCountSink& count,
                      const CardSink& each);

}  // namespace kavlen
