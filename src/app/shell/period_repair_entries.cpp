/*
 * Connects the repair commands with their routines through lambdas; only the write-off of
 * differences takes an argument, its scope, which is passed on unchanged.
 */
#include "app/shell/period_repair_entries.h"

#include "app/shell/agenda_entries.h"
#include "period/data_repair.h"
#include "period/difference_writeoff.h"
#include "period/kof_payments.h"
#include "period/transfer_tools.h"

namespace kavlen {

void InstallPeriodRepairEntries() {
    RunDifferenceLiquidation = [](int scope) { WriteOffDifferences(scope); };
    RunDataRepair = [] { RepairMonthData(); };
    TakeOverKofPayments = [] { TakeOverPayments(); };
    RepriceType80Documents = [] { RevalueTransfers(); };
    RepairType80Documents = [] { RepairTransferDirections(); };
}

}  // namespace kavlen
