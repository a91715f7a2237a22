/*
 * Shows the issued documents of a month in a list window and turns its buttons, menu items and
 * keys into actions on the document file. OpenDocumentAgenda opens the file, builds the list, runs
 * the window and afterwards does the reduction that the window can only request. Inside the
 * window, buttons and menu items carry a command number for HandleCommand, and work on lines goes
 * on to OpenDocumentLines, which holds the document meanwhile. A row of the list is not a registry
 * position: CurrentPosition converts it to a 0-based one, while GoToDocument and the lines window
 * take it 1-based.
 */
#include "stock/document_list_window.h"

#include <QAction>
#include <QMenu>
#include <QPushButton>
#include <memory>
#include <sstream>

#include "app/core/item_keys.h"
#include "app/core/program_ini.h"
#include "app/core/semaphore_file.h"
#include "app/core/working_period.h"
#include "base/code_page.h"
#include "base/code_page_literal.h"
#include "base/message_box.h"
#include "base/text_routines.h"
#include "codelists/movement_types.h"
#include "codelists/warehouses.h"
#include "stock/document_file_reduction.h"
#include "stock/document_header_dialog.h"
#include "stock/document_list.h"
#include "stock/document_registry.h"
#include "stock/movement_type_link.h"
#include "stock/stock_consistency_check.h"
#include "stock/stock_item_index.h"
#include "ui/dialog_runner.h"
#include "ui/screen_text.h"

namespace kavlen {

// Entries may be empty: HandleCommand tests each one before calling it.
DocumentWindowServices DocumentWindowCalls;

namespace {

constexpr int kCmOpen = 203;
constexpr int kCmNewLines = 208;
constexpr int kCmGeneratedLines = 211;
constexpr int kCmUnlock = 213;
constexpr int kCmRepeatSearch = 801;
constexpr int kCmReduce = 1000;
constexpr int kCmDeleteDocument = 1001;
constexpr int kCmTransferBlock = 1002;  // the accounting block item (no tag of its own)

// The command number travels as the dynamic property "tag", which MenuItemClick reads back.
QAction* Item(QMenu* menu, std::string_view caption, int tag, const QKeySequence& key = {}) {
    QAction* action = menu->addAction(ScreenToQString(caption));
    action->setProperty("tag", tag);
    if (!key.isEmpty()) action->setShortcut(key);
    return action;
}

std::string Heading() {
    // The headings are laid out for six-digit document numbers; a length of 8 shifts them by two
    // more spaces. The max keeps a shorter length from turning into a huge unsigned count.
    std::string heading(static_cast<std::size_t>(std::max(DocumentNumberLength() - 6, 0)), ' ');
    heading += " ";
    heading += "  doklad   sklad  DP    čís.fakt  firma  DD.MM    fakt.cena  "_kam.str();
    return heading;
}

// The decimal value compared with each comma-separated item of the pattern.
bool MatchesPattern(std::int32_t value, const std::string& pattern) {
    std::stringstream items(pattern);
    std::string item;
    const std::string text = std::to_string(value);
    while (std::getline(items, item, ',')) {
        // Spaces around an item are dropped and a blank item matches nothing. The comparison is of
        // whole texts: "10, 60" finds 60 but not 6, and "060" does not find 60.
        const auto begin = item.find_first_not_of(' ');
        const auto end = item.find_last_not_of(' ');
        if (begin != std::string::npos && item.substr(begin, end - begin + 1) == text) return true;
    }
    return false;
}

}  // namespace

TDialogVetyA::TDialogVetyA(QWidget* owner, TSeznamA* list) : TListBoxDialog(owner), list_(list) {
    setObjectName(QStringLiteral("TDialogVetyA"));
    setWindowTitle(ScreenToQString(FileToScreen("Seznam vystavených dokladů"_kam)));
    SetCollection(list);
    // The list belongs to the caller; OpenDocumentAgenda frees it after the window is gone.
    KeepCollection();
    SetHeading(FileToScreen(Heading()));
    SetHelpContext(627);
    Doklad = AddButton("&Doklad"_kam, 0, 0);
    Doklad->setProperty("tag", kCmOpen);
    Hledani = AddButton("&Hledání"_kam, 0, 0);
    // Command 0 makes HandleCommand pop up the search menu.
    Hledani->setProperty("tag", 0);
    MenuHledej = new QMenu(this);
    Item(MenuHledej, "dle čísla dokladu"_win, 501);
    Item(MenuHledej, "dle čísla faktury"_win, 502);
    Item(MenuHledej, "dle druhu pohybu"_win, 503);
    Item(MenuHledej, "dle čísla firmy"_win, 504);
    for (QAction* a : MenuHledej->actions())
        connect(a, &QAction::triggered, this, [this, a] { MenuItemClick(a); });
    auto* popup = new QMenu(this);
    Item(popup, "&Otevření dokladu"_win, kCmOpen, QKeySequence(Qt::Key_F2));
    Item(popup, "&Tisk dokladu"_win, 204, QKeySequence(Qt::Key_F3));
    Item(popup, "Ode&mknutí dokladu"_win, kCmUnlock);
    Item(popup, "Dodací &list"_win, 205);
    Item(popup, "Vychystávací list"_win, 222);
    Item(popup, "Opakuj &hledání"_win, kCmRepeatSearch, QKeySequence(Qt::CTRL | Qt::Key_L));
    Item(popup, "Zrus blokaci \"účtování\""_win, kCmTransferBlock)->setObjectName(QStringLiteral("ZrusBlokaci"));
    popup->addSeparator()->setObjectName(QStringLiteral("N4"));
    Item(popup, "RedukceDat"_win, kCmReduce)->setObjectName(QStringLiteral("RedukceDat"));
    Item(popup, "Zruš doklad"_win, kCmDeleteDocument)->setObjectName(QStringLiteral("ZrusDoklad"));
    SetPopupMenu(popup);
    // Captions and visibility depend on the selected row, so they are worked out again each time
    // the menu opens.
    connect(popup, &QMenu::aboutToShow, this, [this] { UpdateMenu(); });
    UpdateMenu();
    DialogFactory = [this](TAccessCollection& c) {
        return WrapDialog(new TPoriVetaA(this, c.IsNew));
    };
    CommandSet disabled;
    // The ordinary delete command is off; a document is deleted only by kCmDeleteDocument, in the
    // reserved mode. A locked period takes no new documents either.
    disabled.Include(kCmDelete);
    if (PeriodIsLocked()) disabled.Include(kCmNew);
    SetDisabledCommands(disabled);
    SetItemCount(list->Count());
    // The window starts on the last row.
    if (list->Count() > 0) SelectItem(list->Count() - 1);
}

// Gives the registry position of the selected row, or -1 for an empty list, which callers must
// test. The clamp covers a selection that no longer fits the list after rows were removed.
int TDialogVetyA::CurrentPosition() const {
    if (list_->Count() == 0) return -1;
    return list_->PositionAt(std::clamp(CurrentIndex(), 0, list_->Count() - 1));
}

void TDialogVetyA::UpdateMenu() {
    // The service commands exist only in the reserved mode.
    for (QAction* a : PopupMenu->actions()) {
        const QString name = a->objectName();
        if (name == QStringLiteral("N4") || name == QStringLiteral("RedukceDat") || name == QStringLiteral("ZrusDoklad"))
            a->setVisible(ReservedMode && !GlobalSettings.cashDeskMode && !PeriodIsLocked());
        if (name == QStringLiteral("ZrusBlokaci")) {
            const int p = CurrentPosition();
            // State 0 hides the item, 1 offers to release the block, and another value offers to
            // set it.
            const int state = p >= 0 ? list_->TransferBlockState(p) : 0;
            a->setVisible(state != 0);
            a->setText(ScreenToQString(state == 1 ? "Zrus blokaci \"účtování\""_win.str()
                                                  : "Nastav blokaci \"účtování\""_win.str()));
        }
    }
}

void TDialogVetyA::MenuItemClick(QObject* sender) {
    const QVariant tag = sender->property("tag");
    if (tag.isValid()) HandleCommand(tag.toInt());
}

void TDialogVetyA::SelectDocument(std::int32_t number) {
    // The count is passed on before the selection, because the list may have grown since the
    // window last saw it. A number no longer listed gives a negative row and leaves the selection
    // alone.
    const std::int32_t row = list_->RowOfNumber(number);
    SetItemCount(list_->Count());
    if (row >= 0) SelectItem(row);
    Redraw();
}

bool TDialogVetyA::HandleCommand(int command) {
    if (Locked) return false;
    TDocumentFile& file = *DocumentFile;
    const int p = CurrentPosition();
    switch (command) {
    case kCmEdit:
    case kCmOpen:
        // Another station may have deleted the document since the list was built; its row is then
        // dropped and nothing is opened.
        if (p >= 0 && file.IsDeletedAt(p)) {
            ShowErrorBox("Doklad zrušen jinou stanicí"_kam);
            list_->RemoveEmptyDocument(file.DocumentNumberAt(p));
            SetItemCount(list_->Count());
            Redraw();
            return true;
        }
        // Editing a live document is left to the base class, called after the switch.
        if (command == kCmEdit) break;
        if (p < 0) return true;
        // Positions here count from 0 and GoToDocument from 1. The record it loads is copied to
        // CurrentDocumentHeader, from which OpenDocumentLines takes the number and the movement
        // type.
        file.GoToDocument(p + 1);
        CurrentDocumentHeader = file.Rec;
        OpenDocumentLines(kCmOpen, p + 1);
        return true;
    case kCmNew: {
        // The header dialog runs inside this call and leaves its outcome in NewDocument or
        // PendingCommand. Each is cleared before the lines open, so that it cannot act again at
        // the next new document.
        TListBoxDialog::HandleCommand(command);
        if (list_->NewDocument) {
            list_->NewDocument = false;
            OpenDocumentLines(kCmNewLines, 0);
        } else if (list_->PendingCommand == kCmGeneratedLines || list_->PendingCommand == kCmOpen) {
            const int pending = list_->PendingCommand;
            list_->PendingCommand = 0;
            // The position is looked up by number, since the selected row need not be the document
            // just entered; 0 says that it was not found.
            const int q = file.PositionOfDocument(CurrentDocumentHeader.number);
            OpenDocumentLines(pending, q >= 0 ? q + 1 : 0);
        }
        return true;
    }
    case kCmNewLines:
        OpenDocumentLines(kCmNewLines, p + 1);
        return true;
    case kCmUnlock:
        list_->UnlockDocument(p);
        Redraw();
        return true;
    case 501: {
        std::string value;
        if (InputTextBox("Vyhledání dokladu"_kam, "Číslo dokladu"_kam, value, DocumentNumberLength(),
                         DocumentNumberLength()) == kResultOk) {
            list_->SearchNumber(TextToLong(value));
            SelectItem(list_->FoundIndex);
        }
        return true;
    }
    case 502:
    case 503:
    case 504: {
        // 502, 503 and 504 become modes 1, 2 and 3: invoice number, movement type and firm.
        // SearchNext reads the mode, also when the search is repeated.
        SearchMode = command - 501;
        const std::string prompts[] = {"Číslo faktury"_kam.str(), "Druh pohybu"_kam.str(), "Číslo firmy"_kam.str()};
        std::string value = SearchPattern;
        if (InputTextBox("Vyhledání dokladu"_kam, prompts[SearchMode - 1], value, 40, 40) != kResultOk)
            return true;
        SearchPattern = value;
        SearchNext();
        return true;
    }
    case kCmRepeatSearch:
        SearchNext();
        return true;
    case kCmTransferBlock:
        if (p >= 0) list_->ToggleTransferBlock(p);
        Redraw();
        return true;
    case kCmReduce:
        // Only the reserved mode offers the item; a command posted outside it does nothing.
        if (!ReservedMode) return true;
        // Only a request: the window closes first, and OpenDocumentAgenda starts the reduction
        // once the window and the list are gone.
        ReductionRequested = true;
        SetModalResult(QDialog::Rejected);
        return true;
    case kCmDeleteDocument:
        if (!ReservedMode || p < 0) return true;
        list_->DeleteDocument(p);
        SetItemCount(list_->Count());
        Redraw();
        return true;
    default:
        // Print commands end here even when no print call is set.
        if ((command >= 204 && command <= 207) || command == 222) {
            if (DocumentWindowCalls.print) DocumentWindowCalls.print(command, p);
            return true;
        }
        // When set, this call receives every remaining nonzero command ahead of the base class.
        if (DocumentWindowCalls.otherCommand && command != 0) {
            DocumentWindowCalls.otherCommand(command, p);
            return true;
        }
        if (command == 0) {  // the search button
            MenuHledej->popup(mapToGlobal(rect().center()));
            return true;
        }
        break;
    }
    return TListBoxDialog::HandleCommand(command);
}

// Searches in a circle from the row after the selected one and comes to the selected row last, so
// repeating the search walks through all matches. Without a mode chosen earlier, or with an empty
// list, it does nothing. The file's current record is overwritten on the way.
void TDialogVetyA::SearchNext() {
    if (SearchMode == 0 || list_->Count() == 0) return;
    SetStatusInfo("Běží prohledávání souboru dat"_kam);
    const std::int32_t start = std::max(CurrentIndex(), 0);
    const std::int32_t count = list_->Count();
    TDocumentFile& file = *DocumentFile;
    for (std::int32_t k = 1; k <= count; ++k) {
        // With 5 rows and row 3 selected the order is 4, 0, 1, 2, 3.
        const std::int32_t row = (start + k) % count;
        file.GoToDocument(list_->PositionAt(row) + 1);
        const DocumentRecord& r = file.Rec;
        const std::int32_t value = SearchMode == 1 ? r.invoiceNumber : SearchMode == 2 ? r.movementType : r.firm;
        if (MatchesPattern(value, SearchPattern)) {
            SelectItem(row);
            break;
        }
    }
    SetStatusInfo("");
}

void TDialogVetyA::OpenDocumentLines(int command, int position) {
    TDocumentFile& file = *DocumentFile;
    // A copy, because the global header can change while the lines window runs, and the release
    // below must name the same document that was held.
    const DocumentRecord header = CurrentDocumentHeader;
    // An unknown movement type is refused before the document is held, so there is nothing to
    // release.
    if (!SeznamDP || !SeznamDP->Find(header.movementType)) {
        ShowErrorBox("Neznámý druh pohybu!"_kam);
        return;
    }
    const int p = file.PositionOfDocument(header.number);
    if (p < 0) return;
    // The check shows its own message when another station has the document; for new lines it is
    // not made.
    if (command != kCmNewLines && file.IsHeldByOtherStation(p)) return;
    // No return may come between this and the release, or the document would stay held.
    file.HoldDocument(header.number);
    if (DocumentListCalls.runLines) DocumentListCalls.runLines(command, position);
    file.ReleaseDocument(header.number);
    // A document left without a line leaves the list.
    if (file.FindDocument(header.number) < 0) {
        list_->RemoveEmptyDocument(header.number);
    } else {
        list_->Refresh();
    }
    // For a document just removed this only updates the count and redraws.
    SelectDocument(header.number);
}

void OpenDocumentAgenda(int n) {
    // Warehouses are numbered from 1; a number out of range is ignored.
    if (n < 1 || n > WarehouseCount()) return;
    CurrentWarehouse = WarehouseCodeAt(n);
    OpenDocumentFile(WorkingPeriod.MonthText);
    if (!DocumentFile || !DocumentFile->OK()) return;
    if (!RunDailyConsistencyTest(CurrentWarehouse)) return;
    // The month's item index of every warehouse is built when missing.
    OpenStockItemIndex(false);
    // The index was opened only to have it built, so it is closed at once.
    CloseStockItemIndex();
    auto list = std::make_unique<TSeznamA>();
    SeznamA = list.get();
    auto* window = new TDialogVetyA(nullptr, list.get());
    window->PlaceWindow();
    bool reduce = false;
    // With delete-on-close the window would be destroyed before ReductionRequested is read, and
    // deleted a second time below.
    window->setAttribute(Qt::WA_DeleteOnClose, false);
    window->exec();
    reduce = window->ReductionRequested;
    // The window points to the list, so it goes first; the global pointer is cleared before the
    // list itself is freed.
    delete window;
    SeznamA = nullptr;
    list.reset();
    if (reduce) ReduceMonthDocumentFile();
}

}  // namespace kavlen
