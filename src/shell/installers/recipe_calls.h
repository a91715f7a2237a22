#pragma once

namespace kavlen {

// Recipes of own products: the recipe agenda and its exports, the card
// list's "Receptůra" and the production line's raw-material issue.
void InstallRecipeEntries();

}  // namespace kavlen
