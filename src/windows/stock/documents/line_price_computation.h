#pragma once
// The price computation of the line dialog (F4): the unit price without VAT
// from a unit price with VAT (mode 1) or from a total value of the whole
// quantity, with or without VAT (mode 2).
//
//     double price = 0;
//     if (ComputeLinePrice(2, price, vatClass, quantity)) ... price per unit

#include "ui/dialogs/edit_dialog.h"

namespace kavlen {

class TRadioButtons;

// False, after "Množství je nulové, cenu nelze spočítat!", for mode 2 with
// no quantity; `price` is then 0.
bool ComputeLinePriceValue(int mode, double entered, bool withVat, double vatPercent,
                           double quantity, double& price);

// TEdiCenaComp: "Výpočet ceny " with the price and the price type ("bez
// DPH", "včetně DPH"; fixed to "včetně DPH" in mode 1).
class TEdiCenaComp : public TEditDialog {
    Q_OBJECT
public:
    TEdiCenaComp(QWidget* owner, int mode);
    TInpStr* Cena = nullptr;
    TRadioButtons* TypCeny = nullptr;
};

// Runs the dialog; true on OK with the price without VAT of one unit (VAT
// class: the line's VAT rate code, rated for the working period).
bool ComputeLinePrice(int mode, double& price, int vatClass, double quantity);

}  // namespace kavlen
