#pragma once
// "Přecenění ceníku" (178): TPrecenCeni asks how, then the price list is
// rebuilt (price_list_reconstruction.h) with every qualifying record's chosen
// price changed by a percentage or an amount and rounded as chosen.

#include <cstdint>

#include "base/numbers/real48.h"
#include "ui/dialogs/dialog_set.h"

namespace kavlen {

class TRadioButtons;
class TInpStr;

#pragma pack(push, 1)
struct RepricingRecord {
    std::int16_t type;  // 0 "procento", 1 "koruny"
    Real48 value;
    std::int16_t price;     // the price levels, then "Kalkulační"
    std::int16_t scope;     // 0 "vše", 1 "výběr"
    std::int16_t rounding;  // 0 "0,01 Kč", 1 "0,10 Kč", 2 "0,50 Kč", 3 "celé Kč"
    std::int16_t vatRate;   // 0 "snížená", 1 "základní", 2 "vše"
};
#pragma pack(pop)
static_assert(sizeof(RepricingRecord) == 16);

// The condition file of "Výběr k přecenění" (Condit.178).
inline constexpr std::int16_t kRepricingConditionMode = 178;

class TPrecenCeni : public TDialogSet {
    Q_OBJECT
public:
    TPrecenCeni();
    TRadioButtons* RadioButtons1 = nullptr;
    TInpStr* InpStr1 = nullptr;
    TRadioButtons* Ceny = nullptr;
    TRadioButtons* RadioButtons2 = nullptr;
    TRadioButtons* RadioButtons3 = nullptr;
    TRadioButtons* RadioButtons4 = nullptr;
};

}  // namespace kavlen
