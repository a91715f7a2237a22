
#include <QApplication>

#include "shell/installers/installers.h"
#include "stock/documents/document_file.h"
#include "stock/documents/document_registry.h"
#include "stock/posting/document_lines.h"
#include "windows/stock/documents/document_lines_window.h"
#include "windows/stock/documents/document_list.h"

namespace kavlen {

namespace {

constexpr int kCmNewDocumentLines = 208;

void RunLines(int command, int position) {
    if (!DocumentFile) return;
    // A new document has no record yet: its header is the first line's base.
    CurrentLineRecord = CurrentDocumentHeader;
    if (position <= 0)
        position = DocumentFile->PositionOfDocument(CurrentDocumentHeader.number) + 1;
    if (position <= 0) return;
    // Entry mode: the first new line opens with the window.
    RunDocumentLinesWindow(QApplication::activeWindow(), position, command == kCmNewDocumentLines);
}

}  // namespace

void InstallDocumentLineCalls() {
    DocumentListCalls.runLines = RunLines;
}

}  // namespace kavlen
