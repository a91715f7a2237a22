#pragma once
// The Intrastat information of one item ("Informace pro INTRASTAT") and the
// reconstruction window of the price-list extension. Data: partners/prices/price_list_ext.h.

#include <string_view>

#include "partners/prices/price_list_ext.h"
#include "ui/dialogs/edit_dialog.h"

namespace kavlen {

class TInpStr;
class TNote;

class TEditCenik_ : public TEditDialog {
    Q_OBJECT
public:
    TEditCenik_(QWidget* owner, std::string_view unitText);
    bool ValidCheck(int fieldNumber) override;

    TInpStr* KodZbozi = nullptr;
    TInpStr* StatZnak = nullptr;
    TInpStr* Koeficient = nullptr;
    TInpStr* Hmotnost = nullptr;
    TInpStr* Kraj = nullptr;
    TNote* KodNote = nullptr;
    // True while the tariff code has no supplementary unit ("ZZZ").
    bool NoSupplementaryUnit = true;
};

// Asks the Intrastat information of an item (key as displayed) of a material
// group listed for Intrastat; with askAgain false an item already in the
// extension is not asked. OK stores it.
void EditPriceListExt(std::string_view itemKey, std::string_view unitText, bool askAgain);

// "Rekonstrukce rozšíření ceníku": RebuildPriceListExt in an information window.
void RebuildPriceListExtWindow();

}  // namespace kavlen
