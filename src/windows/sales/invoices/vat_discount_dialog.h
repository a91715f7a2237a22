#pragma once
// TSlevySazebDlg, "Uplatnění slevy dle sazby DPH": the VAT groups a total
// discount of an invoice applies to, header byte 261 as a bit mask (bit 0
// "Bez daně" ... bit 5 "Základ 22 %"). Command 168 of the invoice window
// edits it; a stored 0 is shown as 254.

#include <cstdint>

#include "ui/dialogs/dialog_set.h"

namespace kavlen {

class TCheckBoxes;
class TInvoiceDoc;

class TSlevySazebDlg : public TDialogSet {
    Q_OBJECT
public:
    TSlevySazebDlg(QWidget* owner, bool readOnly);
    TCheckBoxes* Sazby = nullptr;
};

// The dialog with its group disabled when read only is set.
TSlevySazebDlg* CreateVatDiscountDialog(bool readOnly);
// The mask as the dialog shows it: 0 is shown as 254.
inline std::uint16_t VatDiscountShown(std::uint8_t stored) {
    return stored == 0 ? 254 : stored;
}

// 168: the dialog over header byte 261 (the change lock without the cashier
// test); OK stores the mask, recalculates and saves the invoice.
void EditVatRateDiscount(TInvoiceDoc& invoice);

}  // namespace kavlen
