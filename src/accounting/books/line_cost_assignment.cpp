#include "accounting/books/line_cost_assignment.h"

#include "codelists/own_lists/warehouses.h"
#include "core/program_ini.h"

namespace kavlen {

LineCostAssignment CostAssignmentOfLine(const DocumentRecord& line) {
    LineCostAssignment a{GlobalSettings.intrastatRecords ? 0 : line.costPlant, line.costCentre};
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
