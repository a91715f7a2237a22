#pragma once
// The station transfers of the main menu (transfer/station_transfer.h), both
// only alone in the network and after the dialog "Volba výstupu"
// (TPrenosModemDlg: where a station transfer goes to or comes from):
// - command 232: an outlying station packs its working month into its
//   transfer archive; with the invoices in the transfer content and the
//   accounts kept, the month's invoices pass the quiet link test first
//   ("Chybne faktury" lists the faults, and then nothing is sent) and are
//   blocked before they go;
// - command 231: the centre takes in the stations' transfer archives, with
//   the station's month files closed first.

#include <QDialog>

#include "ui/screen/opener_dialog.h"

class QButtonGroup;

namespace kavlen {

class TPrenosModemDlg : public OpenerDialog {
public:
    // Starts on the choice (0 transfer folder, 1 drive A:, 2 drive B:).
    explicit TPrenosModemDlg(int choice);
    // "modem", "disketa A", "disketa B" (B disabled without a drive B:).
    QButtonGroup* Volba() const { return choice_; }
    int Choice() const;

private:
    QButtonGroup* choice_;
};

// The dialog "Volba výstupu"; true on OK (TransferOutputChoice set).
bool ChooseTransferOutput();

// Command 232.
void SendStationData();
// Command 231.
void ReceiveStationData();

}  // namespace kavlen
