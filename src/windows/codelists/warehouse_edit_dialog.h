#pragma once
// TSkladEditDlg: the edit dialog of one warehouse in the installation
// agenda's list window.

#include "ui/dialogs/edit_dialog.h"

class QLabel;

namespace kavlen {

class TInpCombo;
class TInpStr;
class TSeznamSkladu;

class TSkladEditDlg : public TEditDialog {
    Q_OBJECT
public:
    // list: the warehouses without the one being edited (it is taken out
    // while the dialog runs), for the duplicate test.
    TSkladEditDlg(QWidget* owner, const TSeznamSkladu* list);

    TInpStr* Sklad = nullptr;
    TInpStr* Nazev = nullptr;
    TInpStr* Zavod = nullptr;
    TInpStr* Stred = nullptr;
    TInpStr* MatSk = nullptr;
    TInpCombo* Uctovat = nullptr;
    TInpStr* Stanice = nullptr;
    TInpStr* Zrusena = nullptr;
    TInpCombo* UlozeniMS = nullptr;

    bool ValidCheck(int fieldNumber) override;

private:
    bool CheckCode();
    // The material-group pick list on "MS skladu", once.
    void AttachGroupPickList();
    bool CheckStation();
    const TSeznamSkladu* list_;
};

}  // namespace kavlen
