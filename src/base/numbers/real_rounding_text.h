#pragma once
// RoundReal worked through the decimal text for every value. RoundReal gives
// the same results in numbers where they fit, and this where they do not.

namespace kavlen {

double RoundRealByText(int decimals, long double value);

}  // namespace kavlen
