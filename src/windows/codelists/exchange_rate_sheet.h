#pragma once
// The dialog "Kursovní lístek" over the program-wide exchange-rate sheet
// (core/program/exchange_rate.h): currency, units and rate. Opened from the
// document and order windows through EditExchangeRateSheet.

#include "ui/dialogs/edit_dialog.h"

namespace kavlen {

class TInpStr;

class TKursListekEdi : public TEditDialog {
    Q_OBJECT
public:
    explicit TKursListekEdi(QWidget* owner);

    TInpStr* Mena = nullptr;
    TInpStr* Jednotky = nullptr;
    TInpStr* Kurs = nullptr;
};

// Seeds the sheet's rate from Kurs.Dat when that exists, takes KursList.Dat
// (creating it from the sheet when missing), runs the dialog (currency and
// units locked in the cash-desk program) and writes KursList.Dat back,
// whatever the dialog's result.
void EditExchangeRateSheet(QWidget* owner);

}  // namespace kavlen
