#pragma once
// Installs the cash-desk barcode bridge (command 485).

namespace kavlen {

void InstallBarcodeBridgeEntries();

}  // namespace kavlen
