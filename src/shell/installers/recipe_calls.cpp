
#include "agendas/recipes/recipe_issue.h"
#include "shell/installers/installers.h"
#include "stock/posting/document_line_posting.h"

namespace kavlen {

void InstallRecipeCalls() {
    DocumentLineDialogCalls.recipeJobCode = PrepareLineRecipeIssue;
    DocumentLineDialogCalls.checkRawMaterialIssue = CheckLineRecipeIssue;
    DocumentLineDialogCalls.recipeMaterials = LineRecipeMaterials;
}

}  // namespace kavlen
