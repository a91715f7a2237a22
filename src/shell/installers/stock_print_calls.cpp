
/*
 * Routes the document window's print commands to the print routines, turning the window's 0-based
 * position into the 1-based number they take.
 */
#include "sales/prints/delivery_note_print.h"
#include "shell/installers/installers.h"
#include "stock/prints/stock_document_print.h"
#include "windows/stock/documents/document_list_window.h"

namespace kavlen {

namespace {

constexpr int kCmPrintDocument = 204;
constexpr int kCmDeliveryNote = 205;
constexpr int kCmConsignmentNoteB = 207;
constexpr int kCmPickingList = 222;

// The window hands over the document's registry position (0-based; -1 with
// an empty list).
void PrintFromDocumentList(int command, int position) {
    if (position < 0) return;
    if (command == kCmPrintDocument) PrintStockDocumentAt(position + 1);
    // Tested as a range, so 206 goes to the delivery note print too; the command is passed along
    // to tell the prints apart.
    if (command >= kCmDeliveryNote && command <= kCmConsignmentNoteB)
        PrintDocumentDeliveryNote(command, position + 1);
    if (command == kCmPickingList) PrintPickingList(position + 1);
}

}  // namespace

void InstallStockPrintCalls() {
    DocumentWindowCalls.print = PrintFromDocumentList;
}

}  // namespace kavlen
