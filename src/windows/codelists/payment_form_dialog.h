#pragma once
// The payment-form agenda (command 442) and its edit dialog TUhradaEdi: the
// name of 17 and the abbreviation of 3 characters of one own form.

#include "ui/dialogs/edit_dialog.h"

namespace kavlen {

class TUhradaEdi : public TEditDialog {
    Q_OBJECT
public:
    explicit TUhradaEdi(QWidget* owner);
    TInpStr* Nazev = nullptr;
    TInpStr* Zkratka = nullptr;
};

// The list window "Formy úhrad faktur" over the forms read afresh from
// KS3PAR.000; the own forms are written back when they changed.
void EditPaymentFormsAgenda(QWidget* owner);

}  // namespace kavlen
