#pragma once
// The register's opening and closing and the price list's closing for the
// start-up entries, under names that do not meet the main window's entries of
// the same steps.

namespace kavlen::partner_calls {

void OpenRegister();
void CloseRegister();
void ClosePriceList();

}  // namespace kavlen::partner_calls
