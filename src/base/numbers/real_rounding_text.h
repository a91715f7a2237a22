#pragma once
// RoundReal worked through the decimal text for every value. RoundReal gives
// the same results in numbers where they fit, and this where they do not.

namespace kavlen {

struct Real48;

double RoundRealByText(int decimals, long double value);

// RoundReal of a stored value in 128-bit numbers, where they fit, and through
// the text elsewhere, without the 64-bit steps that RoundReal takes first for
// most amounts; those give the same results.
double RoundRealInWideNumbers(int decimals, const Real48& stored);

}  // namespace kavlen
