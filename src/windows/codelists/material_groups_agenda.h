#pragma once
// The material-group names (command 159): the list window "Materiálové
// skupiny" over TNazvyMS (codelists/accounting_link_tools.h) and its edit
// dialog TNazevMSEdi. The names go to NAZVY03 when the window closes, and the
// parameter file is written under its lock.

#include "ui/dialogs/edit_dialog.h"

namespace kavlen {

class TNazevMSEdi : public TEditDialog {
    Q_OBJECT
public:
    explicit TNazevMSEdi(QWidget* owner);
    TInpStr* Skupina = nullptr;
    TInpStr* Nazev = nullptr;
};

// Command 159.
void RunMaterialGroupsAgenda(QWidget* owner);

}  // namespace kavlen
