#pragma once
// The hooks that lower subsystems left for the stock cards, filled at start-up.

namespace kavlen {

// The material group of an item of the revenue accounts.
void InstallStockCardCalls();

}  // namespace kavlen
