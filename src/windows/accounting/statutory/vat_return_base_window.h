#pragma once
// "Podklad pro přiznání k DPH" (4611): the period dialog "Období", the run
// over the month (accounting/statutory/vat_return_base.h) and the window
// with its table, from which "&Tisk" prints it.

#include <cstdint>

#include "base/numbers/date_num.h"
#include "ui/dialogs/dialog_set.h"

class QLabel;
class QPushButton;

namespace kavlen {

#pragma pack(push, 1)
struct VatPeriodRecord {
    std::uint16_t start;  // day numbers, 0 when empty
    std::uint16_t end;
};
#pragma pack(pop)

class TInpStr;

// "Období": "Počátek:" and "Konec:".
class TObdobiDPH : public TDialogSet {
public:
    explicit TObdobiDPH(QWidget* owner);
    TInpStr* Pocatek;
    TInpStr* Konec;
};

// The table in Plocha; "&Tisk" prints it.
class TVykazDPHdlg : public TDialogSet {
public:
    TVykazDPHdlg(QWidget* owner, DateNum start, DateNum end);
    QLabel* Plocha;
    QPushButton* Tisk;

private:
    DateNum start_, end_;
};

// 4611: the period dialog, the run and the result window.
void ShowVatReturnBase();

}  // namespace kavlen
