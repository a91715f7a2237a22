#include "app/shell/barcode_bridge_entries.h"

#include "app/shell/agenda_entries.h"
#include "sales/barcode_bridge.h"

namespace kavlen {

void InstallBarcodeBridgeEntries() {
    OpenBarcodeBridge = [] { RunBarcodeBridge(); };
}

}  // namespace kavlen
