#include "period/closing/period_calls.h"

namespace kavlen {

std::function<bool()> PackagingCarryOver;
std::function<void()> PackagingRecalculation;

}  // namespace kavlen

namespace kavlen {
PeriodClosingCallTable PeriodClosingCalls;
}  // namespace kavlen
