/*
 * Routes card list commands to the routines that agendas have registered, through one map and one
 * dispatcher.
 */
#include "shell/installers/card_list_commands.h"

#include <map>

#include "windows/stock/cards/stock_card_list.h"

namespace kavlen {

namespace {

// A local static is built on first use, so registration does not depend on the order in which
// globals are initialised.
std::map<int, std::function<void()>>& Commands() {
    static std::map<int, std::function<void()>> commands;
    return commands;
}

void RunCardListCommand(int command) {
    const auto found = Commands().find(command);
    // An empty function is skipped like an unknown command, since calling it would throw.
    if (found != Commands().end() && found->second) found->second();
}

}  // namespace

void AddCardListCommand(int command, std::function<void()> run) {
    Commands()[command] = std::move(run);
    StockCardListCalls.cardCommand = RunCardListCommand;
}

}  // namespace kavlen
