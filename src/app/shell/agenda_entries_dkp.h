#pragma once
// Installs the register of small assets (DKP): the responsible places (702).

namespace kavlen {

void InstallDkpEntries();

}  // namespace kavlen
