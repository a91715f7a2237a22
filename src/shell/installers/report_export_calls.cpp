
#include "core/program/business_predicates.h"
#include "period/closing/period_calls.h"
#include "reports/sales/grower_sales.h"
#include "shell/installers/installers.h"

namespace kavlen {

void InstallReportExportCalls() {
    PeriodClosingCalls.rebuildCooperativeMonth = [] {
        if (BusinessConfig.cooperativeMode) BuildGrowerBalance();
    };
}

}  // namespace kavlen
