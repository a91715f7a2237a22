#pragma once
// The entry of the inventory list (reports/stock/inventory_report.h): with
// shelf locations or with INVENTURA "NEZUST" first the dialog "Volba
// třídícího údaje", then the report dialog "Inventurní stav".

#include "ui/dialogs/dialog_set.h"

namespace kavlen {

class TRadioButtons;

// "Volba třídícího údaje": the sort ("regál", "položka") and whether the
// balances print ("NE", "ANO").
class TTriHleDlg : public TDialogSet {
public:
    TTriHleDlg(bool shelves, bool hideBalance);
    TRadioButtons* Trideni = nullptr;
    TRadioButtons* Zustatek = nullptr;
};

// 1350 (2), 417 (0x82: by the yearly opening) and the card list's 183 (1).
void PrintInventoryList(int argument);

}  // namespace kavlen
