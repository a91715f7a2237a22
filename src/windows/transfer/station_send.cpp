/*
 * Sends the station's data in one pass: a StationSend record is begun, marked as failed if the
 * invoice links do not pass, and finished.
 */
#include "windows/transfer/station_send.h"

#include "base/files/network_presence.h"
#include "base/messages/message_box.h"
#include "base/text/code_page_literal.h"
#include "core/program/business_predicates.h"
#include "transfer/station_transfer.h"
#include "windows/accounting/handover/invoice_link_window.h"
#include "windows/transfer/transfer_output_dialog.h"

namespace kavlen {

void SendStationData() {
    if (!AloneInNetwork()) {
        ShowErrorBox("Nelze provést.\rNejsem v síti sám !!!"_kam.str());
        return;
    }
    if (!ChooseTransferOutput()) return;
    StationSend send = BeginStationSend();
    if (send.withInvoices && !NoAccountingTransfer()) {
        if (!TestLinksBeforeSend()) {
            ShowErrorBox("Opravte chyby a opakujte přenos."_kam.str());
            // There is no early return: FinishStationSend gets the record after a failed test too,
            // and learns of it from this flag.
            send.failed = true;
        } else {
            BlockInvoicesForTransfer();
        }
    }
    FinishStationSend(send);
}

}  // namespace kavlen
