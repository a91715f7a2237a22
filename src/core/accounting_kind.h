#pragma once
// The kind of accounting system the firm's data go to, as the firm mode of
// KAVLEN.PAR (line 16) names it: kind 0 for "A" (plants, centres,
// performances, machines, plots), kind 1 for "F" and "J" (one plant; "J"
// keeps tax records). Kind 1 puts its cost on jobs where kind 0 names a
// performance, unless line 15 keeps performances.

namespace kavlen {

int AccountingKind();

// A cost element given as "performance or job" goes out as a performance
// (VY, 3 wide): kind 0, or kind 1 with line 15; else as a job (ZA, 4 wide).
bool CostByPerformance();

}  // namespace kavlen
