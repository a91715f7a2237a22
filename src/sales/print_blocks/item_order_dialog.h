#pragma once
// "Pořadí položek": the order in which the items of a document are printed,
// asked before the print when the invoice print flag POLABC is set.

#include "ui/dialogs/choice_controls.h"
#include "ui/dialogs/dialog_set.h"

namespace kavlen {

class TTrideniEdi : public TDialogSet {
public:
    explicit TTrideniEdi(QWidget* owner);
    TRadioButtons* Poradi = nullptr;
};

// Item orders of the choice.
inline constexpr int kOrderOfEntry = 0;
inline constexpr int kOrderByName = 1;
inline constexpr int kOrderByCode = 2;
inline constexpr int kOrderByShelf = 3;  // offered with program option 32

// The order chosen, or -1 when the dialog was cancelled.
int ItemOrderDialog(QWidget* owner);

}  // namespace kavlen
