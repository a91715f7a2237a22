#pragma once
// The entries of the partners subsystem that the main window runs.

namespace kavlen {

void InstallPartnerEntries();

}  // namespace kavlen
