#include "app/shell/stock_print_entries.h"

#include "stock/document_list_window.h"
#include "stock/stock_document_print.h"

namespace kavlen {

namespace {

constexpr int kCmPrintDocument = 204;

// The window hands over the document's registry position (0-based; -1 with
// an empty list).
void PrintFromDocumentList(int command, int position) {
    if (position < 0) return;
    if (command == kCmPrintDocument) PrintStockDocumentAt(position + 1);
}

}  // namespace

void InstallStockPrintEntries() { DocumentWindowCalls.print = PrintFromDocumentList; }

}  // namespace kavlen
