#pragma once
// The document agenda of one warehouse: the window "Seznam vystavených
// dokladů" over the month's documents (TSeznamA), with new document and
// header edit (TPoriVetaA), opening a document's lines, searches, unlocking,
// the accounting block of cash sales and, in the reserved mode, deleting a
// document and reducing the month's file.
//
//     OpenDocumentAgenda(2);     // main-menu command 102: the second warehouse
//
// What the window starts in other agendas (lines window, prints, invoices,
// INTRASTAT, extra costs...) goes through DocumentListCalls and
// DocumentWindowCalls; an empty entry does nothing.

#include <cstdint>
#include <functional>
#include <string>

#include "core/program/document_record.h"
#include "ui/dialogs/list_box_dialog.h"

class QMenu;

namespace kavlen {

class TSeznamA;

// Commands of the window's menus that other agendas carry out (command, the
// document's registry position).
struct DocumentWindowCallTable {
    std::function<void(int command, int position)> print;         // 204..207, 222
    std::function<void(int command, int position)> otherCommand;  // 221, 506, 507, 1751, 1752, ...
    std::function<void()> showEet;                                // "&EET": the receipt viewer
    // The lists of other agendas kept open while the window runs (the
    // excise-duty items at sites 204 and 206), and their release.
    std::function<void()> openAgendaLists;
    std::function<void()> closeAgendaLists;
};
extern DocumentWindowCallTable DocumentWindowCalls;

class TDialogVetyA : public TListBoxDialog {
public:
    TDialogVetyA(QWidget* owner, TSeznamA* list);

    bool HandleCommand(int command) override;
    void MenuItemClick(QObject* sender) override;

    // Selects the row of a document number.
    void SelectDocument(std::int32_t number);
    // Opens the lines of the document at registry position (position - 1).
    void OpenDocumentLines(int command, int position);

    QMenu* MenuHledej = nullptr;
    QPushButton* Doklad = nullptr;
    QPushButton* Hledani = nullptr;
    QPushButton* Button1 = nullptr;  // "&EET"
    int SearchMode = 0;              // 1 invoice, 2 movement type, 3 firm
    std::string SearchPattern;
    bool ReductionRequested = false;

private:
    int CurrentPosition() const;
    void SearchNext();
    void RecalculateByRate(int p);
    void UpdateMenu();
    TSeznamA* list_;
};

// Main-menu commands 100 to 140: the document agenda of warehouse n (1-based).
void OpenDocumentAgenda(int n);

}  // namespace kavlen
