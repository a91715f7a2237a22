#pragma once
// "Vyřazení odběratelé" (344): the customers struck off the packaging
// accounts (agendas/packaging/packaging_excluded.h) in a list window, each
// number in the one-field dialog "CIF"; the list is written when the window
// closes.

#include "ui/dialogs/edit_dialog.h"

class QWidget;

namespace kavlen {

class TInpStr;

// The one-field dialog "CIF".
class TEditBlokOdb : public TEditDialog {
    Q_OBJECT
public:
    explicit TEditBlokOdb(QWidget* owner);
    TInpStr* InpStr1 = nullptr;
};

// Command 344.
void EditExcludedCustomers();

}  // namespace kavlen
