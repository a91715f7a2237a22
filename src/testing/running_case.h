#pragma once

namespace kavlen::testing {

// A test program run whole ends in the middle of a case when a sanitizer
// reports, an assertion aborts, a signal kills it or the code under test
// exits: the summary gtest prints at the end never comes. This names the
// case that was running on stderr in those ends ("[  DIED    ] Suite.Case").
// Call once after InitGoogleTest.
void NameRunningCaseOnDeath();

}  // namespace kavlen::testing
