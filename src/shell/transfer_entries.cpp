/*
 * Connects the transfer entries to the station and mailbox routines; the mailbox entry also passes
 * a mode and returns the result.
 */
#include "shell/transfer_entries.h"

#include "shell/agenda_entries.h"
#include "transfer/mailbox_window.h"
#include "transfer/station_transfer.h"

namespace kavlen {

void InstallTransferEntries() {
    SendModemData = [] { SendStationData(); };
    ReceiveModemData = [] { ReceiveStationData(); };
    RunWWWMailboxTransfer = [](int mode) { return RunMailboxTransfer(mode); };
}

}  // namespace kavlen
