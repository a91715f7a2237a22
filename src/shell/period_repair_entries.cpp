/*
 * Fills the period maintenance entries with calls into the repair code, so callers need only the
 * entries; nothing is repaired until an entry is called.
 */
#include "shell/period_repair_entries.h"

#include "shell/agenda_entries.h"
#include "period/repair/data_repair.h"
#include "period/repair/difference_writeoff.h"
#include "period/repair/kof_payments.h"
#include "period/repair/transfer_tools.h"

namespace kavlen {

void InstallPeriodRepairEntries() {
    // The scope passes through unchanged; the other four entries take no arguments.
    RunDifferenceLiquidation = [](int scope) { WriteOffDifferences(scope); };
    RunDataRepair = [] { RepairMonthData(); };
    TakeOverKofPayments = [] { TakeOverPayments(); };
    RepriceType80Documents = [] { RevalueTransfers(); };
    RepairType80Documents = [] { RepairTransferDirections(); };
}

}  // namespace kavlen
