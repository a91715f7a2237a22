#pragma once
// TViewShranka: the window "Schránka vět B dokladu" over the line clipboard
// (line_clipboard.h). Delete removes the selected entry after "Opravdu
// zrušit ?", "&Výmaz" empties the whole clipboard; a clipboard left empty
// is freed when the window closes.
//
//     ViewClipboard(owner);

#include <cstdint>
#include <vector>

#include <QDialog>

#include "base/access_collection.h"
#include "core/program/document_record.h"
#include "ui/dialogs/list_box_dialog.h"

class QPushButton;

namespace kavlen {

// The clipboard's entries as the list window sees them (one placeholder each).
class TShrankaList : public TAccessCollection {
public:
    TShrankaList();
    ~TShrankaList() override;
    void FreeItem(Item item) override;
    void GetText(std::int32_t index, std::string& line) override;
    bool ConfirmDelete(void* record) override;
    void TakeIn(void* record) override;
    void TakeOut(std::int32_t index, void* record) override;
    void SyncCount();

private:
    std::int32_t takenOut_ = -1;
};

// "Schránka není prázdná": the answer of the copy command into a clipboard
// that holds entries (AskNonEmptyClipboard).
class TShrankaExist : public QDialog {
    Q_OBJECT
public:
    explicit TShrankaExist(QWidget* owner);
    QPushButton* Vymazat = nullptr;
    QPushButton* Pridat = nullptr;
    QPushButton* Opustit = nullptr;
};

class TViewShranka : public TListBoxDialog {
    Q_OBJECT
public:
    explicit TViewShranka(QWidget* owner);
    bool HandleCommand(int command) override;
    TShrankaList* Entries = nullptr;
};

void ViewClipboard(QWidget* owner);

// The form "Schránka není prázdná": "&Vymazat" 1 empties the clipboard
// first, "&Přidat" 2 appends, "&Opustit" (or Esc) 3 leaves.
int AskNonEmptyClipboard();
// The copy command: every line appended (after the question when the
// clipboard holds entries); false when cancelled.
bool CopyLinesToClipboard(const std::vector<DocumentRecord>& lines);

}  // namespace kavlen
