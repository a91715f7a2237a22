#pragma once
// The quality-grade agenda (command 394) with its edit dialog TJakostEdit,
// and the quality-coding dialog TKodJakostPar (command 395).

#include "ui/dialogs/dialog_set.h"
#include "ui/dialogs/edit_dialog.h"

namespace kavlen {

class TRadioButtons;

class TJakostEdit : public TEditDialog {
    Q_OBJECT
public:
    explicit TJakostEdit(QWidget* owner);
    TInpStr* Jakost = nullptr;
    TInpStr* Sklad = nullptr;
    TInpStr* MatSk = nullptr;
    bool ValidCheck(int fieldNumber) override;
};

class TKodJakostPar : public TDialogSet {
    Q_OBJECT
public:
    explicit TKodJakostPar(QWidget* owner);
    TRadioButtons* Kodovani = nullptr;
};

// The list window "Označení jakosti" over the grades read afresh from
// KS3J01.DAT; the file is rewritten when the list changed.
void EditQualityGradesAgenda(QWidget* owner);
// The coding mode, stored under the parameter file's lock on OK.
void EditQualityCodingAgenda(QWidget* owner);

}  // namespace kavlen
