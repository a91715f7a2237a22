/*
 * Takes in the stations' archives once the program is alone in the network and an output is
 * chosen. The files are closed before the dialog opens, so they are closed even when the user
 * cancels.
 */
#include "windows/transfer/station_receive.h"

#include "accounting/handover/batch_journal.h"
#include "base/files/network_presence.h"
#include "base/messages/message_box.h"
#include "base/text/code_page_literal.h"
#include "transfer/station_transfer.h"
#include "windows/accounting/handover/batch_history_window.h"
#include "windows/transfer/transfer_output_dialog.h"

namespace kavlen {

void ReceiveStationData() {
    if (!AloneInNetwork()) {
        ShowErrorBox("Nelze provést.\rNejsem v síti sám !!!"_kam.str());
        return;
    }
    CloseFilesForReceive();
    if (!ChooseTransferOutput()) return;
    // The report of each batch of invoices once its take-over is committed.
    ReceiveStationArchives([](const std::string& date) {
        // A fresh journal is opened for each batch date, and the batch is shown only if Init
        // succeeds.
        TReportFakXML journal;
        if (journal.Init(1)) ShowBatch(journal, date);
    });
}

}  // namespace kavlen
