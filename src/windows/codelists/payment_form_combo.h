#pragma once
// The payment forms (codelists/own_lists/payment_forms.h) as the items of a
// combo box, the choice of the partner and invoice header dialogs.

class QComboBox;

namespace kavlen {

// Adds every form's name (screen code page, trailing blanks removed) to the
// combo box's items, in code order; nothing while the forms are not loaded.
void FillPaymentFormCombo(QComboBox* combo);

}  // namespace kavlen
