#pragma once
// The document agenda of one warehouse: the window "Seznam vystavených
// dokladů" over the month's documents (TSeznamA), with new document and
// header edit (TPoriVetaA), opening a document's lines, searches, unlocking,
// the accounting block of cash sales and, in the reserved mode, deleting a
// document and reducing the month's file.
//
//     OpenDocumentAgenda(2);     // main-menu command 102: the second warehouse
//
// What the window starts in other agendas it calls directly: the lines
// window, the invoice of an issued-invoice document
// (document_invoice_follow_up.h), and the prints, INTRASTAT, exports and
// cash-book transfers of the commands other subsystems carry out.

#include <cstdint>
#include <functional>
#include <string>

#include "core/program/document_record.h"
#include "ui/dialogs/list_box_dialog.h"

class QMenu;

namespace kavlen {

class TSeznamA;

class StatusPanelButton;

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
    // With sales slips transferred to the cash book: what the mark of an
    // accounted slip means; null otherwise.
    StatusPanelButton* Legend = nullptr;
    int SearchMode = 0;  // 1 invoice, 2 movement type, 3 firm
    std::string SearchPattern;
    bool ReductionRequested = false;

private:
    int CurrentPosition() const;
    void SearchNext();
    void RecalculateByRate(int p);
    // 204 to 207: each document selected in the list, in list order; its
    // selection mark is cleared once it is printed.
    void PrintSelectedDocuments(int command);
    void UpdateMenu();
    TSeznamA* list_;
};

// Main-menu commands 100 to 140: the document agenda of warehouse n (1-based).
void OpenDocumentAgenda(int n);

}  // namespace kavlen
