#pragma once
// Installs the register of small assets (DKP): the responsible places (702)
// and the take-over from the stock documents with its change run (701).

namespace kavlen {

void InstallDkpEntries();

}  // namespace kavlen
