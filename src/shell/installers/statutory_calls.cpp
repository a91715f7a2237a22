
#include "accounting/statutory/excise_items.h"
#include "accounting/statutory/intrastat_file.h"
#include "base/numbers/stock_card_record.h"
#include "core/program/site_rules.h"
#include "platform/file_system.h"
#include "sales/print_blocks/excise_note.h"
#include "shell/installers/installers.h"
#include "stock/documents/document_file.h"
#include "stock/documents/document_registry.h"
#include "stock/lines/document_line_list.h"
#include "windows/accounting/statutory/excise_item_list.h"
#include "windows/accounting/statutory/excise_items_window.h"

namespace kavlen {

namespace {

// The excise data of a new item entered on a document line.
void InstallDocumentExciseCalls() {
    DocumentLineListCalls.editExciseItem = EditExciseItemOf;
}

}  // namespace

void InstallStatutoryCalls() {
    InstallDocumentExciseCalls();
    ExciseNoteCalls.exciseDutyOfItems = [](const std::vector<DocumentRecord>& items) {
        ExciseDuties duties{};
        if (!FileOrFolderExists(ExciseItemFileName())) return duties;
        TExciseItemFile file;
        for (const DocumentRecord& line : items) file.AddExciseLine(line);
        for (int t = 1; t <= kExciseTypes; ++t)
            duties[static_cast<std::size_t>(t)] = file.Amounts[static_cast<std::size_t>(t)];
        return duties;
    };
}

}  // namespace kavlen
