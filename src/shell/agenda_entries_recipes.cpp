/*
 * Connects the recipe agenda, its two DBF exports, the recipe steps of the document line dialog
 * and one stock-card list command to their routines. Everything is set in one call.
 */
#include "shell/agenda_entries_recipes.h"

#include "agendas/recipes/recipe_assignment.h"
#include "agendas/recipes/recipe_dbf_export.h"
#include "agendas/recipes/recipe_issue.h"
#include "agendas/recipes/recipe_windows.h"
#include "shell/agenda_entries.h"
#include "shell/card_list_commands.h"
#include "stock/posting/document_line_posting.h"
#include "stock/card_windows/stock_card_list.h"

namespace kavlen {

void InstallRecipeEntries() {
    OpenRecipesAgenda = [] { RunRecipes(); };
    ExportCustomerPriceListDbf = [] { WriteCustomerPriceListDbf(); };
    ExportRecipesDbf = [] { WriteRecipesDbf(); };
    // Assigned without a lambda, so each function's signature must stay convertible to the type of
    // its hook.
    DocumentLineDialogSteps.recipeJobCode = PrepareLineRecipeIssue;
    DocumentLineDialogSteps.checkRawMaterialIssue = CheckLineRecipeIssue;
    DocumentLineDialogSteps.recipeMaterials = LineRecipeMaterials;
    AddCardListCommand(0, AssignRecipeToCurrentCard);
}

}  // namespace kavlen
