#include "app/shell/agenda_entries_recipes.h"

#include "agendas/recipe_assignment.h"
#include "agendas/recipe_dbf_export.h"
#include "agendas/recipe_issue.h"
#include "agendas/recipe_windows.h"
#include "app/shell/agenda_entries.h"
#include "app/shell/card_list_commands.h"
#include "stock/document_line_posting.h"
#include "stock/stock_card_list.h"

namespace kavlen {

void InstallRecipeEntries() {
    OpenRecipesAgenda = [] { RunRecipes(); };
    ExportCustomerPriceListDbf = [] { WriteCustomerPriceListDbf(); };
    ExportRecipesDbf = [] { WriteRecipesDbf(); };
    DocumentLineDialogSteps.recipeJobCode = PrepareLineRecipeIssue;
    DocumentLineDialogSteps.checkRawMaterialIssue = CheckLineRecipeIssue;
    DocumentLineDialogSteps.recipeMaterials = LineRecipeMaterials;
    AddCardListCommand(0, AssignRecipeToCurrentCard);
}

}  // namespace kavlen
