
#include "agendas/recipes/recipe_assignment.h"
#include "agendas/recipes/recipe_issue.h"
#include "shell/installers/card_list_commands.h"
#include "shell/installers/installers.h"
#include "stock/posting/document_line_posting.h"
#include "windows/stock/cards/stock_card_list.h"

namespace kavlen {

void InstallRecipeCalls() {
    DocumentLineDialogCalls.recipeJobCode = PrepareLineRecipeIssue;
    DocumentLineDialogCalls.checkRawMaterialIssue = CheckLineRecipeIssue;
    DocumentLineDialogCalls.recipeMaterials = LineRecipeMaterials;
    AddCardListCommand(0, AssignRecipeToCurrentCard);
}

}  // namespace kavlen
