#include "app/shell/barcode_bridge_entries.h"

#include "app/shell/agenda_entries.h"
#include "sales/barcode_bridge.h"
#include "ui/main_window_hooks.h"

namespace kavlen {

void InstallBarcodeBridgeEntries() {
    OpenBarcodeBridge = [] { RunBarcodeBridge(MainWindowWidget); };
}

}  // namespace kavlen
