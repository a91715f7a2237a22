#include "windows/transfer/station_receive.h"

#include "base/files/network_presence.h"
#include "base/messages/message_box.h"
#include "base/text/code_page_literal.h"
#include "transfer/station_transfer.h"
#include "windows/transfer/transfer_output_dialog.h"

namespace kavlen {

void ReceiveStationData() {
    if (!AloneInNetwork()) {
        ShowErrorBox("Nelze provést.\rNejsem v síti sám !!!"_kam.str());
        return;
    }
    CloseFilesForReceive();
    if (!ChooseTransferOutput()) return;
    ReceiveStationArchives();
}

}  // namespace kavlen
