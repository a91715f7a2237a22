#pragma once
// TDialogVetyB: the list window of the lines of one stock document. Insert
// opens the line dialog (document_line_dialog.h) for a new line, Enter for
// the selected one, Delete cancels a line onto its card; after an accepted
// new line the next one opens by itself. A document takes 255 lines, an item
// transfer (81/41, 83/43) two; a transfer whose sides differ is not left, and
// an item transfer left with one line loses it at closing.
//
//     RunDocumentLinesWindow(owner, position);  // 1-based registry position

#include <string>

#include "ui/list_box_dialog.h"

namespace kavlen {

class TSeznamB;

class TDialogVetyB : public TListBoxDialog {
    Q_OBJECT
public:
    TDialogVetyB(QWidget* owner, int position);
    ~TDialogVetyB() override;

    bool HandleCommand(int command) override;
    bool CanClose() override;
    void BeforeClose(int& modalResult) override;

    TSeznamB* Lines = nullptr;
    int MovementType = 0;
    std::string FindText;  // screen code page, kept while the window is open

private:
    void FindLine();
    void PasteLine();
};

// Runs the lines window modally over the document at the registry position;
// in entry mode (a new document) the first new line opens with it.
void RunDocumentLinesWindow(QWidget* owner, int position, bool entryMode = false);

}  // namespace kavlen
