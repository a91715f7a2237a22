/*
 * Derives the accounting kind from SinglePlantMode at each call, so nothing here is cached.
 */
#include "core/accounting_kind.h"

#include "core/param_files.h"
#include "core/program/working_period.h"

namespace kavlen {

int AccountingKind() {
    return SinglePlantMode ? 1 : 0;
}

bool CostByPerformance() {
    return AccountingKind() == 0 || ParamValues.performanceFieldKept;
}

}  // namespace kavlen
