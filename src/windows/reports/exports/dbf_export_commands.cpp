#include "windows/reports/exports/dbf_export_commands.h"

#include <string>

#include "agendas/small_assets/dkp_dbf_export.h"
#include "base/text/code_page.h"
#include "core/program/item_keys.h"
#include "reports/exports/card_dbf_export.h"
#include "reports/exports/dbf_export.h"
#include "reports/exports/document_dbf_export.h"
#include "windows/reports/exports/dbf_file_dialog.h"

namespace kavlen {

void ExportCardsDbf() {
    const std::string warehouse = CurrentWarehouse;
    DbfExportParams params;
    params.coding = 1;
    params.withZero = 0;
    params.name.Assign(CardTableProposedName(warehouse));
    if (!ExecuteDbfFileDialog(params)) return;
    const std::string name = FileToScreen(params.Name());
    RememberExportFolder(name);
    WriteCardTable(warehouse, name, params.coding, params.withZero != 0);
}

void ExportDkpDbf() {
    DbfExportParams params;
    params.coding = 1;
    params.name.Assign(DkpTableProposedName());
    if (!ExecuteDbfFileDialog(params)) return;
    WriteDkpTables(FileToScreen(params.Name()), params.coding);
}

void ExportDocumentItemsDbf() {
    DbfExportParams params;
    params.coding = 1;
    params.name.Assign(DocumentItemsProposedName());
    if (!ExecuteDbfFileDialog(params)) return;
    WriteDocumentItemsTable(FileToScreen(params.Name()), params.coding);
}

}  // namespace kavlen
