#pragma once
// The edit dialog TEditVykSP of one performance link: the performance number
// and the item text, which leaving the field completes with "0" characters
// to 15.

#include "ui/dialogs/edit_dialog.h"

namespace kavlen {

class TEditVykSP : public TEditDialog {
    Q_OBJECT
public:
    explicit TEditVykSP(QWidget* owner);
    TInpStr* Vykon = nullptr;
    TInpStr* Polozka = nullptr;
    bool ValidCheck(int fieldNumber) override;
};

}  // namespace kavlen
