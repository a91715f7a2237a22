
#include "shell/installers/installers.h"
#include "windows/stock/cards/material_group_index.h"

namespace kavlen {

void InstallStockCardAgendaCalls() {
    // The "Index" panels of the list windows open the material groups.
    InstallMaterialGroupIndexWindow();
}

}  // namespace kavlen
