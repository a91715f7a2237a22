#pragma once
// "Pořadí položek": the order in which the items of a document are printed,
// asked before the print when the invoice print flag POLABC is set.

#include "sales/print_blocks/printed_document.h"
#include "ui/dialogs/choice_controls.h"
#include "ui/dialogs/dialog_set.h"

namespace kavlen {

class TTrideniEdi : public TDialogSet {
public:
    explicit TTrideniEdi(QWidget* owner);
    TRadioButtons* Poradi = nullptr;
};

// The order chosen (kOrderOfEntry .. kOrderByShelf of printed_document.h),
// or -1 when the dialog was cancelled.
int ItemOrderDialog(QWidget* owner);

// The item order of a print: the dialog's answer when the print flag POLABC
// is set, otherwise the order of entry; -1 when the dialog was cancelled and
// nothing is printed.
int AskItemOrder(QWidget* owner);

}  // namespace kavlen
