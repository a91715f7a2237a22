/*
 * Turns an entered price or total into a unit price without VAT: a total is divided by the
 * quantity, then VAT is taken off, with rounding after each division.
 */
#include "stock/line_price_computation.h"

#include <string>

#include "base/code_page_literal.h"
#include "base/message_box.h"
#include "base/real48.h"

namespace kavlen {

bool ComputeLinePriceValue(int mode, double entered, bool withVat, double vatPercent, double quantity,
                           double& price) {
    price = 0;
    double value = entered;
    if (mode == 2) {
        if (IsZeroAmount(quantity)) {
            ShowErrorBox("Množství je nulové, cenu nelze spočítat!"_kam);
            return false;
        }
        value = RoundMoney(static_cast<long double>(value) / quantity);
    }
    // At 21 % VAT, 121.00 becomes 121 / 121 × 100 = 100.00.
    if (mode == 1 || withVat) value = RoundMoney(static_cast<long double>(value) / (vatPercent + 100) * 100);
    price = value;
    return true;
}

}  // namespace kavlen
