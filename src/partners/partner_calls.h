#pragma once
// The register's opening and closing for the start-up entries, under names
// that do not meet the main window's entries of the same steps.

namespace kavlen::partner_calls {

void OpenRegister();
void CloseRegister();

}  // namespace kavlen::partner_calls
