/*
 * Binds the barcode bridge hook to the routine that runs the bridge.
 */
#include "shell/barcode_bridge_entries.h"

#include "shell/agenda_entries.h"
#include "sales/cash_desk/barcode_bridge.h"

namespace kavlen {

void InstallBarcodeBridgeEntries() {
    OpenBarcodeBridge = [] { RunBarcodeBridge(); };
}

}  // namespace kavlen
