/*
 * Shows the line clipboard in a list window and asks what to do when lines are copied into one
 * that is not empty. TShrankaList holds only null placeholders and reads each text from
 * LineClipboard by index, so a change to the entries needs SyncCount, then SetItemCount for the
 * window. Deleting one entry runs through the base dialog, while emptying everything is handled
 * here.
 */
#include "windows/stock/documents/line_clipboard_window.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QListView>
#include <QPushButton>

#include "base/text/code_page.h"
#include "base/text/code_page_literal.h"
#include "stock/lines/line_clipboard.h"
#include "ui/dialogs/dialog_runner.h"
#include "ui/screen/screen_text.h"

namespace kavlen {

namespace {
constexpr int kCmClearClipboard = 203;
}

TShrankaExist::TShrankaExist(QWidget* owner) : QDialog(owner) {
    setObjectName(QStringLiteral("TShrankaExist"));
    setWindowTitle(ScreenToQString("Schránka není prázdná"_win));
    auto* row = new QHBoxLayout(this);
    const auto button = [this, row](std::string_view caption, int result) {
        auto* b = new QPushButton(ScreenToQString(caption), this);
        b->setAutoDefault(false);
        row->addWidget(b);
        // Each button closes the form with its own number, which exec() then returns.
        connect(b, &QPushButton::clicked, this, [this, result] { done(result); });
        return b;
    };
    Vymazat = button("&Vymazat"_win, 1);
    Pridat = button("&Přidat"_win, 2);
    Opustit = button("&Opustit"_win, 3);
    Vymazat->setDefault(true);
}

int AskNonEmptyClipboard() {
    TShrankaExist form(QApplication::activeModalWidget());
    const int result = form.exec();
    // Esc ends the form with 0, which counts as leaving, like button 3.
    return result == 1 || result == 2 ? result : 3;
}

bool CopyLinesToClipboard(const std::vector<DocumentRecord>& lines) {
    bool emptyFirst = false;
    if (LineClipboard && !LineClipboard->Entries.empty()) {
        const int answer = AskNonEmptyClipboard();
        if (answer == 3) return false;
        // Answer 1 empties the clipboard first and answer 2 appends; an empty clipboard is filled
        // without a question.
        emptyFirst = answer == 1;
    }
    AddLinesToClipboard(lines, emptyFirst);
    return true;
}

TShrankaList::TShrankaList() : TAccessCollection(10, 10) {
    CreateCache(30);
    SyncCount();
}

TShrankaList::~TShrankaList() {
    FreeCache();
    DeleteAll();
}

// The placeholders are null, so there is nothing to free.
void TShrankaList::FreeItem(Item) {}

// Rebuilds one placeholder per entry. The cache is cleared as well, because after a deletion the
// same index stands for another entry and a cached text would be the old one.
void TShrankaList::SyncCount() {
    DeleteAll();
    const std::size_t n = LineClipboard ? LineClipboard->Entries.size() : 0;
    for (std::size_t i = 0; i < n; ++i) AtInsert(static_cast<std::int32_t>(i), nullptr);
    ClearCache();
}

// An index outside the clipboard, or no clipboard at all, gives a single space.
void TShrankaList::GetText(std::int32_t index, std::string& line) {
    line = LineClipboard && index >= 0 &&
                   static_cast<std::size_t>(index) < LineClipboard->Entries.size()
               ? LineClipboard->Text(static_cast<std::size_t>(index))
               : std::string(" ");
}

void TShrankaList::TakeIn(void*) {}

void TShrankaList::TakeOut(std::int32_t index, void*) {
    // ConfirmDelete finds its entry by this index, since a null placeholder cannot tell which one
    // is meant.
    takenOut_ = index;
}

bool TShrankaList::ConfirmDelete(void* record) {
    // A refusal by the base class leaves the clipboard untouched. Otherwise, with index 2 of five
    // entries, the third is erased and four placeholders remain.
    if (!TAccessCollection::ConfirmDelete(record)) return false;
    if (LineClipboard && takenOut_ >= 0 &&
        static_cast<std::size_t>(takenOut_) < LineClipboard->Entries.size())
        LineClipboard->Entries.erase(LineClipboard->Entries.begin() + takenOut_);
    SyncCount();
    return true;
}

TViewShranka::TViewShranka(QWidget* owner) : TListBoxDialog(owner) {
    setWindowTitle(ScreenToQString("Schránka vět B dokladu"_win));
    Entries = new TShrankaList();
    SetCollection(Entries);
    SetHeading(FileToScreen(
        " kód položky     n á z e v                       cena/jedn.  cena prod. "_kam));
    Oprava->setText(ScreenToQString("&Výmaz"_win));
    for (QPushButton* b : {Nova, Nabidka, Pokyny}) {
        b->hide();
        b->setFocusPolicy(Qt::NoFocus);
    }
    // Enter and a double-click delete one entry (after the question), as the
    // default button does; only "&Výmaz" itself empties the whole clipboard.
    Oprava->setDefault(false);
    Ruseni->setDefault(true);
    // connect adds a handler without replacing the earlier one, so the base dialog's must go first
    // or one click would run both commands.
    disconnect(Oprava, &QPushButton::clicked, this, nullptr);
    connect(Oprava, &QPushButton::clicked, this, [this] {
        if (!Locked) HandleCommand(kCmClearClipboard);
    });
    disconnect(ListBox, &QListView::doubleClicked, this, nullptr);
    connect(ListBox, &QListView::doubleClicked, this, [this] {
        if (!Locked && Ruseni->isEnabled()) HandleCommand(kCmDelete);
    });
    SetItemCount(Entries->Count());
    UpdateCommands();
}

bool TViewShranka::HandleCommand(int command) {
    // Enter in the list: the default button's delete.
    if (command == kCmEdit) {
        // Reported as handled, so the base dialog never starts an edit when deleting is disabled.
        if (!Ruseni->isEnabled()) return true;
        // The changed command also reaches the refresh after the base call below.
        command = kCmDelete;
    }
    // "&Výmaz" (the edit button) empties the whole clipboard.
    if (command == kCmClearClipboard) {
        // Only the entries go; the clipboard object stays while the window is open.
        if (LineClipboard) LineClipboard->Entries.clear();
        Entries->SyncCount();
        SetItemCount(0);
        UpdateCommands();
        return true;
    }
    const bool handled = TListBoxDialog::HandleCommand(command);
    if (command == kCmDelete) {
        // Runs whether or not an entry was deleted, so rows, count and buttons match the clipboard
        // again.
        Entries->SyncCount();
        SetItemCount(Entries->Count());
        UpdateCommands();
    }
    return handled;
}

void ViewClipboard(QWidget* owner) {
    ExecuteDialogObject(new TViewShranka(owner), nullptr, 0);
    // Checked after the dialog has ended, because its list reads LineClipboard while open; a
    // clipboard that still holds entries is kept.
    if (LineClipboard && LineClipboard->Entries.empty()) FreeClipboard();
}

}  // namespace kavlen
