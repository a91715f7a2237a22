
/*
 * Lets the card list assign a recipe to its current card, under command 0.
 */
#include "agendas/recipes/recipe_assignment.h"
#include "shell/installers/card_list_commands.h"
#include "shell/installers/installers.h"
#include "windows/stock/cards/stock_card_list.h"

namespace kavlen {

void InstallRecipeCalls() {
    AddCardListCommand(0, AssignRecipeToCurrentCard);
}

}  // namespace kavlen
