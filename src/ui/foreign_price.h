#pragma once
// The price typed in the selected foreign currency (F5 in a price field) and
// the choice list of the configured sales price levels.

#include <cstdint>
#include <string>

#include "base/numbers/real48.h"
#include "ui/dialogs/edit_dialog.h"

namespace kavlen {

class TNewLabel;

// TKursKoruny: "Cena v cizí měně": the rate line, the price field and the
// currency code; its record is one six-byte real.
class TKursKoruny : public TEditDialog {
    Q_OBJECT
public:
    explicit TKursKoruny(QWidget* owner);
    TNewLabel* T = nullptr;  // "Kurs: 25.5 Kč / 1 EUR"
    TInpStr* InpStr1 = nullptr;
    TNewLabel* M = nullptr;  // the currency code
};

// The rate line of the current exchange rate (a stored text).
std::string ExchangeRateLine();

// Asks for a price in the selected foreign currency; true and the price in
// crowns on OK, false and the price unchanged otherwise.
bool EnterForeignPrice(Real48& price);

// The items "Cena A;Cena B;..." of the configured sales price levels, then
// "Kalkulační" when asked for (a stored text), and the mask that enables
// exactly the price items.
void PriceKindItems(std::uint16_t& mask, bool withCalculated, std::string& list);

}  // namespace kavlen
