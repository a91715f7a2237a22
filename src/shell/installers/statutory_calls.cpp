
#include "accounting/statutory/excise_items.h"
#include "accounting/statutory/intrastat_file.h"
#include "base/numbers/stock_card_record.h"
#include "core/program/site_rules.h"
#include "platform/file_system.h"
#include "sales/print_blocks/excise_note.h"
#include "shell/installers/card_list_commands.h"
#include "shell/installers/installers.h"
#include "stock/documents/document_file.h"
#include "stock/documents/document_registry.h"
#include "stock/lines/document_line_list.h"
#include "windows/accounting/statutory/excise_item_list.h"
#include "windows/accounting/statutory/excise_items_window.h"
#include "windows/accounting/statutory/intrastat_editor.h"
#include "windows/accounting/statutory/intrastat_work.h"
#include "windows/stock/cards/stock_card_list.h"
#include "windows/stock/documents/document_list.h"
#include "windows/stock/documents/document_list_window.h"

namespace kavlen {

namespace {

// The document list's Intrastat commands; others go on to what was installed before.
// The statistics of a document are those of its invoice: 506 (posted to the
// list) and 507 ("Statistika INTRASTAT") edit them alike, with the
// document's movement type choosing arrival or dispatch.
void InstallDocumentListCommands() {
    auto previous = DocumentWindowCalls.otherCommand;
    DocumentWindowCalls.otherCommand = [previous](int command, int position) {
        if ((command == 506 || command == 507 || command == 221) && DocumentFile &&
            DocumentFile->GoToDocument(position + 1)) {
            const DocumentRecord header = DocumentFile->Rec;
            if (command == 221)
                ShowReceiptIntrastatRecap(position);
            else
                EditInvoiceSupplement(header.invoiceNumber, header.movementType);
            return;
        }
        if (previous) previous(command, position);
    };
    DocumentListCalls.hasIntrastat = [](std::int32_t number) {
        DocumentRecord header{};
        return DocumentFile && DocumentFile->ReadDocumentHeader(number, header) &&
               HasIntrastatData(header);
    };
}

// 725 of the card list: the excise-duty record of the current card; the
// excise-duty list open while the card list runs, and its mark.
void InstallCardListCommands() {
    auto opened = StockCardListCalls.openAgendaLists;
    StockCardListCalls.openAgendaLists = [opened] {
        if (opened) opened();
        OpenExciseItems();
    };
    auto closed = StockCardListCalls.closeAgendaLists;
    StockCardListCalls.closeAgendaLists = [closed] {
        CloseExciseItems();
        if (closed) closed();
    };
    StockCardListCalls.cardMark = [](int warehouse, const StockCardRecord& card) {
        return HasExciseItem(warehouse, card.item.View()) ? '*' : ' ';
    };
    AddCardListCommand(725, EditExciseItemOfCurrentCard);
}

// The excise-duty list open while the document agenda runs at sites 204 and
// 206, and the excise data of a new item entered on a document line.
void InstallDocumentExciseCalls() {
    static bool openedByAgenda = false;
    DocumentWindowCalls.openAgendaLists = [] {
        openedByAgenda = ExciseProofForced() && !ExciseItemsOpen();
        if (openedByAgenda) OpenExciseItems();
    };
    DocumentWindowCalls.closeAgendaLists = [] {
        if (openedByAgenda) CloseExciseItems();
        openedByAgenda = false;
    };
    DocumentLineListCalls.editExciseItem = EditExciseItemOf;
}

}  // namespace

void InstallStatutoryCalls() {
    InstallDocumentListCommands();
    InstallCardListCommands();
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
