/*
 * Hands commands of the document list over to the printing, export, transfer and statistics code,
 * chosen by command number. Positions arrive counted from 0; the print calls and GoToDocument take
 * them counted from 1. A separate open and close pair brackets the window's run and shares one
 * flag, so the close must follow its own open.
 */
#include "windows/stock/documents/document_list_commands.h"

#include "accounting/handover/cash_sales_recap.h"
#include "accounting/handover/cash_sales_transfer.h"
#include "core/program/site_rules.h"
#include "sales/prints/delivery_note_print.h"
#include "stock/cards/excise_item_list.h"
#include "stock/documents/document_file.h"
#include "stock/documents/document_registry.h"
#include "stock/prints/stock_document_print.h"
#include "windows/accounting/statutory/intrastat_editor.h"
#include "windows/accounting/statutory/intrastat_work.h"
#include "windows/reports/exports/dbf_export_commands.h"

namespace kavlen {

namespace {

constexpr int kCmPrintDocument = 204;
constexpr int kCmDeliveryNote = 205;
constexpr int kCmConsignmentNoteB = 207;
constexpr int kCmPickingList = 222;

// The statistics of a document are those of its invoice: 506 (posted to the
// list) and 507 ("Statistika INTRASTAT") edit them alike.
void RunIntrastatCommand(int command, int position) {
    // A null DocumentFile or a document that cannot be reached ends all three commands here, 221
    // included, before anything opens.
    if (!DocumentFile || !DocumentFile->GoToDocument(position + 1)) return;
    // A copy, so the invoice number and movement type stay those of this document even if Rec is
    // read over later.
    const DocumentRecord header = DocumentFile->Rec;
    if (command == 221)
        ShowReceiptIntrastatRecap(position);
    else
        EditInvoiceSupplement(header.invoiceNumber, header.movementType);
}

// True only while the excise list is open because OpenDocumentAgendaLists opened it; a list found
// already open is left for its opener to close.
bool ExciseListsOpenedByAgenda = false;

}  // namespace

void PrintFromDocumentList(int command, int position, std::optional<bool>* vatRecap) {
    if (position < 0) return;
    if (command == kCmPrintDocument) PrintStockDocumentAt(position + 1);
    // The range also lets 206 through, which has no constant of its own here.
    if (command >= kCmDeliveryNote && command <= kCmConsignmentNoteB)
        PrintDocumentDeliveryNote(command, position + 1, vatRecap);
    if (command == kCmPickingList) PrintPickingList(position + 1);
}

void RunDocumentListCommand(int command, int position) {
    switch (command) {
        case 221:
        case 506:
        case 507:
            RunIntrastatCommand(command, position);
            break;
        case 1005:
            PrintCashSalesRecap();
            break;
        case 1751:
            ExportDocumentItemsDbf();
            break;
        case 1752:
            TransferCashSales();
            break;
        default:
            break;
    }
}

void OpenDocumentAgendaLists() {
    ExciseListsOpenedByAgenda = ExciseProofForced() && !ExciseItemsOpen();
    if (ExciseListsOpenedByAgenda) OpenExciseItems();
}

void CloseDocumentAgendaLists() {
    if (ExciseListsOpenedByAgenda) CloseExciseItems();
    ExciseListsOpenedByAgenda = false;
}

}  // namespace kavlen
