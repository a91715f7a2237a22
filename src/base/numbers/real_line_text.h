#pragma once
// Numbers written straight onto the end of a line being made, as RealToStr
// writes them (the same text, padded in front to the width), without a text
// of their own for each one.

#include <string>

#include "base/numbers/real48.h"

namespace kavlen {

// Appends RealToStr(value, width, decimals) to the line. Amounts of a few
// decimals are written from the stored value's bits; any value whose text
// could depend on the 18 significant digits' rounding goes through RealToStr.
void AppendRealText(std::string& line, const Real48& value, int width, int decimals);
// The value is stored in the 6-byte form first, as RealToStr does (throws
// RealRangeError out of its range).
void AppendRealText(std::string& line, long double value, int width, int decimals);

}  // namespace kavlen
