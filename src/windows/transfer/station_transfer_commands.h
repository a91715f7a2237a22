#pragma once
// TPrenosModemDlg, "Volba výstupu": where a station transfer goes to or
// comes from.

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

}  // namespace kavlen
