#pragma once
// The card list's commands that other agendas carry out on the current card
// (StockCardListCalls.cardCommand): one entry, keyed by command, in which
// each agenda's installer registers its own.
//
//     AddCardListCommand(725, EditExciseItemOfCurrentCard);

#include <functional>

namespace kavlen {

// Registers (or replaces) the command's routine and makes the card list's
// entry the dispatcher; a command nobody registered does nothing.
void AddCardListCommand(int command, std::function<void()> run);

}  // namespace kavlen
