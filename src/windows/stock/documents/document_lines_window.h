#pragma once
// TDialogVetyB: the list window of the lines of one stock document. Insert
// opens the line dialog (document_line_dialog.h) for a new line, Enter for
// the selected one, Delete cancels a line onto its card; after an accepted
// new line the next one opens by itself. A document takes 255 lines, an item
// transfer (81/41, 83/43) two; a transfer whose sides differ is not left, and
// an item transfer left with one line loses it at closing. The menu holds
// find (203), the country fix (204, F9), copy to the line clipboard (207),
// paste from it (208, Shift+Insert) and its view (209); Shift+F9 (434) lets
// an unrestricted user add to and delete from a slip-printed cash sale. In a
// locked period only edit passes.
//
//     RunDocumentLinesWindow(owner, header, position);  // 1-based registry position

#include <string>

#include "core/program/document_record.h"
#include "ui/dialogs/list_box_dialog.h"

namespace kavlen {

class TSeznamB;

class TDialogVetyB : public TListBoxDialog {
    Q_OBJECT
public:
    // `header`: the document's header as the document list holds it.
    TDialogVetyB(QWidget* owner, const DocumentRecord& header, int position);
    ~TDialogVetyB() override;

    bool HandleCommand(int command) override;
    bool CanClose() override;
    void BeforeClose(int& modalResult) override;
    void MenuItemClick(QObject* sender) override;
    void SetCmdState(const CommandSet& commands, bool enable) override;

    TSeznamB* Lines = nullptr;  // the window's own, current while it runs (CurrentLineList)
    int MovementType = 0;
    std::string FindText;  // screen code page, kept while the window is open

private:
    void FindLine();
    void PasteLine();
    void FixCountry();
    void UpdateClipboardCommands();
    void SetPermanentRefusals();
};

// Runs the lines window modally over the document at the registry position;
// in entry mode (a new document) the first new line opens with it. The
// lines of a document whose issued invoice is printed while printed
// invoices are blocked are refused with "Oprava zakázána, ...": no edit, no
// delete, and no new line unless new lines may join blocked invoices.
void RunDocumentLinesWindow(QWidget* owner, const DocumentRecord& header, int position,
                            bool entryMode = false);

}  // namespace kavlen
