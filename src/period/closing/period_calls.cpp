/*
 * Defines the one program-wide call table, whose entries start out empty.
 */
#include "period/closing/period_calls.h"

namespace kavlen {

PeriodClosingCallTable PeriodClosingCalls;

}  // namespace kavlen
