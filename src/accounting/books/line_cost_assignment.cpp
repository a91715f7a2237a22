#include "accounting/books/line_cost_assignment.h"

#include "codelists/own_lists/warehouses.h"
#include "core/accounting_kind.h"
#include "core/program_ini.h"

namespace kavlen {

LineCostAssignment CostAssignmentOfLine(const DocumentRecord& line) {
    // The Intrastat records keep the country of origin there, and a firm of
    // one plant has no cost plant of its own on a line.
    const bool ownPlant = !GlobalSettings.intrastatRecords && AccountingKind() == 0;
    LineCostAssignment a{ownPlant ? line.costPlant : 0, line.costCentre};
    if (a.plant == 0 || a.centre == 0) {
        const int w = FindWarehouseNo(line.warehouse);
        if (w > 0) {
            if (a.plant == 0) a.plant = WarehousePlantAt(w);
            if (a.centre == 0) a.centre = WarehouseCentreAt(w);
        }
    }
    return a;
}

}  // namespace kavlen
