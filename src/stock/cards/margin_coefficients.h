#pragma once
// KOEF.DAT: the margin coefficients of the material groups, in the company
// data directory. Exactly 600 bytes, 100 consecutive 6-byte reals indexed by
// material group 0..99 (entry g at offset 6g); entry 0 is never used and 0
// means no coefficient. A missing file is created with 600 zero bytes. The
// file is read and written whole without a lock: the last writer wins, and a
// reader sees the old table or the new one, never a part.

#include <array>
#include <string>

#include "base/numbers/real48.h"

namespace kavlen {

using MarginCoefficientTable = std::array<Real48, 100>;
static_assert(sizeof(MarginCoefficientTable) == 600);

std::string KoefFileName();
// The table; a missing file is created first. A short or damaged file ends
// the program with the file's name.
MarginCoefficientTable ReadMarginCoefficients();
// Sets the entry of a group 1..99 and writes the table; other groups write nothing.
void SetMarginCoefficient(int group, double coefficient);
double MarginCoefficient(int group);
// RoundMoney(1 + markup / 100) for a markup, else the group's coefficient.
double ItemMarginCoefficient(int markupPercent, int group);
// The price converted to crowns and, at site "220", multiplied by the
// item's coefficient.
void ApplyMarginCoefficient(double& price, int markupPercent, int group);

}  // namespace kavlen
