#pragma once
// The price computation of the line dialog (F4): the unit price without VAT
// from a unit price with VAT (mode 1) or from a total value of the whole
// quantity, with or without VAT (mode 2).

namespace kavlen {

// False, after "Množství je nulové, cenu nelze spočítat!", for mode 2 with
// no quantity; `price` is then 0.
bool ComputeLinePriceValue(int mode, double entered, bool withVat, double vatPercent, double quantity,
                           double& price);

}  // namespace kavlen
