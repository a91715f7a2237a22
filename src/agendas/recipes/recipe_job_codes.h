#pragma once
// Site 392 follows production costs in the accounting system by job codes:
// every numbered recipe owns ten of them, the recipe number in three digits
// followed by one digit per last digit of the production year ("0070" to
// "0079" for recipe 7).
//
//  - NAZVY07 (job list: ZAK, N07 in KOI8-CS, VM "0" valid / "1" cancelled) and
//    VAZBY19 (allowed combinations ZAV, STR, VYK, ZAK, VM) live where the code
//    lists read them: data in VjDataDirectory, definitions in ProductFolder.
//    Storing a recipe names its jobs and makes them valid, creating a job and
//    its binding plant 0 / centre 100 / performance 0 when it is new; deleting
//    marks both cancelled. Nothing is ever removed. A firm without these
//    tables (no accounting link) is left alone, as is KoefZak without an
//    accounting directory.
//  - KoefZak.Rda (accounting directory) holds the overhead coefficient of every
//    recipe whose coefficient is not zero, one record per job code; its
//    definition KoefZak.Rdf is written into the company data directory first.
//    The table is rebuilt from scratch each time.
//
// Failures of the tables go to the engine's error handling (RdaFileCalls.error).

#include <string>
#include <string_view>

namespace kavlen {

class TSeznamRecp;

// "nnnd": the recipe number in three digits and the year digit.
std::string RecipeJobCodeText(int recipeNumber, int digit);

// After a numbered recipe's dialog ends with OK (name in the file code page).
void CreateRecipeJobCodes(int recipeNumber, std::string_view name);
// After a numbered recipe is deleted.
void CancelRecipeJobCodes(int recipeNumber);
// When the recipe window closes (site 392): KoefZak.Rdf and KoefZak.Rda anew
// from the recipes of the list.
void WriteOverheadCoefficients(TSeznamRecp& recipes);

// The exact text of KoefZak.Rdf.
std::string OverheadCoefficientDefinition();

}  // namespace kavlen
