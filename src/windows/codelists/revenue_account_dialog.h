#pragma once
// The revenue-account agenda (command 428) and its edit dialog TTrzbUcetEdi:
// one interval of stock items with its revenue account.

#include "ui/dialogs/edit_dialog.h"

namespace kavlen {

class TTrzUcty;

class TTrzbUcetEdi : public TEditDialog {
    Q_OBJECT
public:
    // list: the intervals without the one being edited.
    TTrzbUcetEdi(QWidget* owner, const TTrzUcty* list);
    TInpStr* Od = nullptr;
    TInpStr* Do = nullptr;
    TInpStr* Ucet = nullptr;
    bool ValidCheck(int fieldNumber) override;

private:
    const TTrzUcty* list_;
};

// The list window "Tržbové účty" over the intervals read afresh from
// KVC02.DAT; the file is rewritten when the list changed.
void EditRevenueAccountsAgenda(QWidget* owner);

}  // namespace kavlen
