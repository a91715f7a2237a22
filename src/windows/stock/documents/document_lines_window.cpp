/*
 * Runs the modal list of the lines of one stock document and decides which commands it accepts.
 * RunDocumentLinesWindow builds the window; its constructor creates the line list, takes the
 * movement type from it, fills DisabledSet and sets the factory that makes a line dialog for the
 * list's current line. Menu items, shortcuts and list keys then meet in HandleCommand, which deals
 * with the window's own commands and leaves the rest to the list dialog. On the way out CanClose
 * can refuse an unbalanced transfer, and BeforeClose cancels a single leftover line of a
 * two-record transfer. The line clipboard is shared with other document windows, so the menu state
 * is worked out again after each clipboard command.
 */
#include "windows/stock/documents/document_lines_window.h"

#include "accounting/books/cash_book.h"
#include "agendas/small_assets/dkp_change_run.h"

#include <QAction>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <string>
#include <string_view>

#include "base/messages/message_box.h"
#include "base/messages/ui_language.h"
#include "base/text/code_page.h"
#include "base/text/code_page_literal.h"
#include "codelists/own_lists/countries_of_origin.h"
#include "codelists/own_lists/movement_types.h"
#include "core/period_state.h"
#include "core/program/business_predicates.h"
#include "core/program/item_keys.h"
#include "core/program/movement_type_codes.h"
#include "core/program/site_rules.h"
#include "core/program/working_period.h"
#include "core/program_ini.h"
#include "orders/blocking_cards/blocking_card_list.h"
#include "sales/invoices/cashier_ownership.h"
#include "stock/documents/document_file.h"
#include "stock/documents/movement_type_link.h"
#include "stock/lines/document_line_rules.h"
#include "stock/lines/line_clipboard.h"
#include "stock/posting/document_line_posting.h"
#include "stock/posting/movement_posting.h"
#include "stock/posting/stock_card_file.h"
#include "ui/dialogs/dialog_runner.h"
#include "ui/dialogs/edit_dialog.h"
#include "ui/dialogs/input_field.h"
#include "ui/screen/screen_text.h"
#include "windows/stock/documents/document_invoice_follow_up.h"
#include "windows/stock/documents/document_line_dialog.h"
#include "windows/stock/documents/document_line_list.h"
#include "windows/stock/documents/line_clipboard_window.h"

namespace kavlen {

namespace {

// These numbers travel as the "tag" property of the menu actions and come back through
// MenuItemClick. The tests also call HandleCommand with the bare numbers 208 and 209, so a changed
// value must be changed there too.
constexpr int kCmFind = 203;
constexpr int kCmFixCountry = 204;
constexpr int kCmCopyToClipboard = 207;
constexpr int kCmPasteFromClipboard = 208;
constexpr int kCmViewClipboard = 209;
constexpr int kCmReopenSlip = 434;

// TEditSP: the country of origin of one line.
class TEditSP : public TEditDialog {
public:
    explicit TEditSP(QWidget* owner) : TEditDialog(owner, 2) {
        SetCaption("");
        SetHelpContext(566);
        auto* label = new QLabel(ScreenToQString("Země původu:"_win), this);
        label->setGeometry(12, 13, 110, 16);
        Zeme = new TInpStr(this);
        // The field holds a word because FixCountry exchanges a std::uint16_t with the dialog;
        // three characters are enough for the values 0 to 999 that the packed plant number can
        // carry.
        Zeme->SetTypItem(ioWord);
        Zeme->SetSizeInChars(3);
        Zeme->move(130, 10);
        Zeme->SetMyLabel(label);
        resize(516, 120);
        EnsureBuilt();
        SetFieldLookup(1, std::make_unique<TLookupSP>());
    }
    TInpStr* Zeme = nullptr;
};

// Right-aligns a text to exactly `width` characters: "cena/jedn" has nine letters, so width 10
// puts one blank in front. A text that is too long loses its beginning, not its end, so the
// columns after it stay in place.
std::string PadLeft(std::string text, std::size_t width) {
    if (text.size() >= width) return text.substr(text.size() - width);
    return std::string(width - text.size(), ' ') + text;
}

// The column heading of the lines (screen code page); its words are texts of
// group 17 of the program library.
std::string LinesHeading(int type, bool countryOfOrigin) {
    const auto word = [](int number, std::string_view czech, std::size_t width) {
        return PadLeft(GetProgText(17, number, czech), width);
    };
    std::string h = word(2, "střed"_win, 7);
    // Plant columns appear only when the firm has more than one plant; in single-plant mode the
    // freed room is used below for the warehouse or the revenue, depending on the movement type.
    if (!SinglePlantMode) h += " " + word(3, "strj"_win, 4) + " " + word(4, "výk"_win, 3);
    h += " " + word(5, "zaká"_win, 4);
    if (!SinglePlantMode)
        h += " " + word(6, "st/po"_win, 5);
    else if (type == kMovementMultiWarehouseCashSale || type == kMovementMultiWarehouseInvoiceSale)
        h += " " + word(7, "sklad"_win, 5);
    h += " " + ItemCodeHeading();
    if (countryOfOrigin) h += "  ";
    h += word(8, "cena/jedn"_win, 10) + " " + word(9, "množství"_win, 12);
    const int characteristic = MovementCharacteristic(type);
    // No separating blank is added here: the padding to 13 characters already leaves a gap before
    // the word.
    if (SinglePlantMode && (characteristic == 4 || characteristic == 5))
        h += word(10, "tržba"_win, 13);
    // The prefix goes on last because it stands before everything else, including the padding of
    // the first column.
    if (IsSingleCentreSale()) h = "  č.d. 60"_win.str() + h;
    return h + "  ";
}

}  // namespace

// The order of the steps matters: the list comes first, since the caption, the heading and the
// refusals are read from it, and the command states are updated at the end, when the menu, the
// refusals and the item count are all in place.
TDialogVetyB::TDialogVetyB(QWidget* owner, const DocumentRecord& header, int position)
    : TListBoxDialog(owner) {
    Lines = new TSeznamB(position, 0, header);
    Lines->OtherCashierLine = IsOtherCashDeskLine;
    MovementType = Lines->CurrentLine.movementType;
    std::string caption = GetProgText(17, 1, "Doklad") + " " +
                          std::to_string(Lines->CurrentLine.number) + "   - DP " +
                          (MovementType < 10 ? "0" : "") + std::to_string(MovementType) + " ";
    if (SeznamDP) caption += FileToScreen(SeznamDP->NameOf(MovementType));
    setWindowTitle(ScreenToQString(caption));
    SetCollection(Lines);
    SetHeading(LinesHeading(MovementType, Lines->ShowsCountryOfOrigin()));
    SetHelpContext(628);
    SetPermanentRefusals();
    auto* popup = new QMenu(this);
    AddCommandItem(popup, "&Hledej"_win, kCmFind);
    AddCommandItem(popup, "Oprava země"_win, kCmFixCountry, QKeySequence(Qt::Key_F9))
        ->setEnabled(Lines->CanFixCountry());
    AddCommandItem(popup, "&Kopíruj do schránky"_win, kCmCopyToClipboard);
    AddCommandItem(popup, "&Vyjmi ze schránky"_win, kCmPasteFromClipboard,
                   QKeySequence(Qt::SHIFT | Qt::Key_Insert));
    AddCommandItem(popup, "&Prohlížej shránku"_win, kCmViewClipboard);
    // The reopen command belongs to the window and not to the popup, so it works by its shortcut
    // without being shown in the menu. Its tag sends it through the same path as the menu items.
    auto* reopen = new QAction(this);
    reopen->setShortcut(QKeySequence(Qt::SHIFT | Qt::Key_F9));
    reopen->setProperty("tag", kCmReopenSlip);
    addAction(reopen);
    connect(reopen, &QAction::triggered, this, [this, reopen] { MenuItemClick(reopen); });
    SetPopupMenu(popup);
    addActions(popup->actions());  // F9 and Shift+Insert work from the list too
    if (PeriodIsLocked()) Nabidka->setEnabled(false);
    // Site 321: an empty received document offers the menu without find.
    const int characteristic = MovementCharacteristic(MovementType);
    if (EmptyReceiptWithoutFind() && (characteristic == 1 || characteristic == 2) &&
        Lines->Count() == 0) {
        for (QAction* a : popup->actions())
            if (a->property("tag").toInt() == kCmFind) a->setEnabled(false);
    }
    // The factory captures `this` and reads the list at the moment a dialog is opened, so the same
    // function serves new and stored lines. A new line is told the record it follows; a stored one
    // gets -1 as its predecessor.
    DialogFactory = [this](TAccessCollection&) -> AccessDialogPtr {
        auto* dialog =
            new TPoriVetaB(this, MovementType, Lines->Current, Lines->IsNew, Lines->EditLocked);
        dialog->RecordPosition = Lines->RecordNumber;
        dialog->Predecessor = Lines->IsNew ? Lines->PreviousRecord : -1;
        return WrapDialog(dialog);
    };
    SetItemCount(Lines->Count());
    UpdateCommands();
    UpdateClipboardCommands();
}

TDialogVetyB::~TDialogVetyB() = default;

// Collects the refusals known when the window opens; this runs once, from the constructor. The
// order counts: a later step may add a command again after the locked-period branch has taken it
// out. Editing is not refused here, because the line dialog receives EditLocked and handles a
// locked line itself.
void TDialogVetyB::SetPermanentRefusals() {
    const auto flags = static_cast<std::uint16_t>(Lines->CurrentLine.flags);
    const int characteristic = MovementCharacteristic(MovementType);
    const auto both = [this] {
        DisabledSet.Include(kCmNew);
        DisabledSet.Include(kCmDelete);
    };
    if ((flags & (kDocTransferred | kDocInvoiceBlocked)) != 0 || IsOtherStationData() ||
        DocumentNumberHasCashEntry(Lines->CurrentLine.number))
        both();
    if (MovementType == kMovementDifferenceWriteOff) DisabledSet.Include(kCmNew);
    if (MovementType == kMovementNameChange) DisabledSet.Include(kCmDelete);
    if (characteristic == 5 && (flags & kDocSlipPrinted) != 0) both();
    if (OldPeriod) both();
    if (PeriodIsLocked()) {
        both();
        // With old months blocked, a name change gets both commands back, even those refused by
        // the steps above. The security checks below still apply to it.
        if (PeriodSettings.blockOldMonths && MovementType == kMovementNameChange) {
            DisabledSet.Exclude(kCmNew);
            DisabledSet.Exclude(kCmDelete);
        }
    }
    if (SecurityRestricts(1)) DisabledSet.Include(kCmDelete);
    if ((flags & kDocMarkB) != 0 && characteristic == 6) DisabledSet.Include(kCmNew);
    // These limits concern additions to a document that already had lines when it was loaded. A
    // document that was empty then can be filled in this window, and the lines added meanwhile do
    // not change that.
    if (!Lines->EmptyAtLoad) {
        if ((characteristic == 4 || characteristic == 5) && SecurityRestricts(2))
            DisabledSet.Include(kCmNew);
        if (SecurityRestricts(3)) DisabledSet.Include(kCmNew);
    }
}

// Pasting creates a line, so it needs both a filled clipboard and permission for new lines;
// viewing needs just the entries. A clipboard that does not exist counts as an empty one.
void TDialogVetyB::UpdateClipboardCommands() {
    if (!PopupMenu) return;
    const bool filled = LineClipboard && !LineClipboard->Entries.empty();
    for (QAction* a : PopupMenu->actions()) {
        const int tag = a->property("tag").toInt();
        if (tag == kCmPasteFromClipboard) a->setEnabled(filled && !DisabledSet.Contains(kCmNew));
        if (tag == kCmViewClipboard) a->setEnabled(filled);
    }
}

// The base class does not know the popup's copy item, so its state is carried over here. Paste and
// view do not follow `enable`; they are worked out again from the clipboard and DisabledSet.
void TDialogVetyB::SetCmdState(const CommandSet& commands, bool enable) {
    TListBoxDialog::SetCmdState(commands, enable);
    if (!PopupMenu) return;
    for (QAction* a : PopupMenu->actions()) {
        const int tag = a->property("tag").toInt();
        if (tag == kCmCopyToClipboard && commands.Contains(tag)) a->setEnabled(enable);
    }
    UpdateClipboardCommands();
}

void TDialogVetyB::MenuItemClick(QObject* sender) {
    const QVariant tag = sender->property("tag");
    if (tag.isValid()) HandleCommand(tag.toInt());
}

// Returning true means the command is finished here, also when it was refused. Refusals of a
// locked period and of a full document also zero PendingListCommand, so that no list command stays
// pending behind them.
bool TDialogVetyB::HandleCommand(int command) {
    // A locked period lets only edit through (a name change still may with BLOKSTARYMES).
    if (PeriodIsLocked() && command != kCmEdit &&
        !(PeriodSettings.blockOldMonths && MovementType == kMovementNameChange)) {
        PendingListCommand = 0;
        return true;
    }
    // Lifts refusals for as long as the window stays open, since SetPermanentRefusals is not run
    // again. UpdateCommands is needed to make the buttons follow the changed set.
    if (command == kCmReopenSlip) {
        if (SecurityRestricts(1)) return true;
        if (MovementCharacteristic(MovementType) == 5 &&
            (Lines->CurrentLine.flags & kDocSlipPrinted) != 0) {
            DisabledSet.Exclude(kCmNew);
            DisabledSet.Exclude(kCmDelete);
        }
        if (MovementType == kMovementNameChange) DisabledSet.Exclude(kCmDelete);
        UpdateCommands();
        return true;
    }
    if (command == kCmFixCountry) {
        // The count is checked here because FixCountry takes the line at the current index without
        // testing that there is one.
        if (Lines->CanFixCountry() && Lines->Count() > 0) FixCountry();
        return true;
    }
    if (command == kCmViewClipboard) {
        ViewClipboard(this);
        UpdateClipboardCommands();
        return true;
    }
    if (command == kCmNew && !RoomForNewLine(MovementType, Lines->Count())) {
        PendingListCommand = 0;
        return true;
    }
    if (command == kCmFind) {
        FindLine();
        return true;
    }
    if (command == kCmCopyToClipboard) {
        // All lines of the document are copied, not just the selected one.
        CopyLinesToClipboard(Lines->Records());
        UpdateClipboardCommands();
        return true;
    }
    if (command == kCmPasteFromClipboard) {
        PasteLine();
        UpdateClipboardCommands();
        return true;
    }
    return TListBoxDialog::HandleCommand(command);
}

// The country shares costPlant with the plant: the last three digits are the country, the
// thousands the plant. With 2001 the dialog starts from country 1, and entering 56 stores 2000 +
// 56 = 2056. The record in the list is changed along with the stored one, so both agree without
// reloading.
void TDialogVetyB::FixCountry() {
    TDocumentLine* line = Lines->Line(CurrentIndex());
    std::uint16_t country = static_cast<std::uint16_t>(line->Record.costPlant % 1000);
    auto* dialog = new TEditSP(this);
    if (ExecuteDialog(dialog, country) != kModalOk) return;
    FixLineCountry(line->RecordNumber, country);
    line->Record.costPlant =
        static_cast<std::int16_t>(line->Record.costPlant / 1000 * 1000 + country % 1000);
    Lines->ClearCache();
    Redraw();
}

// Starts from the last text searched for and looks on from the current line. A name that is not
// found changes nothing and shows no message here. The edit command is posted, so the line dialog
// opens after this command has ended.
void TDialogVetyB::FindLine() {
    std::string text = FindText;
    if (InputTextBox("Vyhledání řádku"_kam, "Název položky"_kam, text, 30, 30) != kResultOk) return;
    FindText = text;
    const int found = FindLineByName(Lines->Records(), CurrentIndex(), text);
    if (found < 0) return;
    SelectItem(found);
    PostCommand(kCmEdit);
}

// Takes the first clipboard entry into CurrentLine and runs the ordinary new-line command on it.
// The entry is dropped only when the line was accepted, so Esc in the dialog keeps it for another
// try. Both mode switches are cleared at the end, or the next ordinary new line would still behave
// as a pasted one.
void TDialogVetyB::PasteLine() {
    if (DisabledSet.Contains(kCmNew) || !PasteFirstEntry(Lines->CurrentLine)) return;
    // The new line starts from the entry; no further line opens by itself.
    Lines->PasteMode = true;
    Lines->CopyPrevious = true;
    // A new line refused before its dialog opens leaves the entry in place.
    Lines->Accepted = false;
    HandleCommand(kCmNew);
    if (Lines->Accepted) DropFirstEntry();
    Lines->CopyPrevious = false;
    Lines->PasteMode = false;
}

// Returning false keeps the window open. A setting decides whether the two sides of a transfer
// must agree in quantity or in value, and the message names the one that was compared.
bool TDialogVetyB::CanClose() {
    if (!TransferSidesAgree(Lines->Records(), TransferBalancedByQuantity())) {
        if (TransferBalancedByQuantity())
            ShowErrorBox("Při převodu musí souhlasit množství!"_kam);
        else
            ShowErrorBox("Při převodu musí souhlasit koruny!"_kam);
        return false;
    }
    return TListBoxDialog::CanClose();
}

void TDialogVetyB::BeforeClose(int& /*modalResult*/) {
    // Two lines make a complete transfer and none leaves nothing to undo, so exactly one line is
    // the case to cancel.
    if (!IsTwoRecordTransferType(MovementType) || Lines->Count() != 1) return;
    // An item transfer is never left half done.
    TDocumentLine* line = Lines->Line(0);
    if (!OpenCardFileOfWarehouse(line->Record.warehouse) || !CardFile) return;
    std::int32_t recno = line->RecordNumber;
    // The line leaves the list only after its cancellation has been posted; if the card file
    // cannot be opened or the posting fails, it stays in both places.
    if (PostMovementLocked(*CardFile, line->Record, recno, -1, kOpCancel)) {
        Lines->AtFree(0);
        SetItemCount(0);
    }
}

void RunDocumentLinesWindow(QWidget* owner, const DocumentRecord& header, int position,
                            bool entryMode) {
    // The blocking cards stay open while the window is: each line's checks
    // and its posting look up its cards (under the card file's lock, as
    // other stations change them) without opening the file for every line.
    BlockingCardsScope blockingCards;
    auto* window = new TDialogVetyB(owner, header, position);
    // The constructor has already set the buttons, so UpdateCommands must run again after these
    // extra refusals.
    if (DocumentInvoicePrintedAndBlocked(window->Lines->CurrentLine)) {
        ShowPrintedInvoiceRefusal(window->Lines->CurrentLine.invoiceNumber);
        window->DisabledSet.Include(kCmEdit);
        window->DisabledSet.Include(kCmDelete);
        if (!GlobalSettings.addLinesToBlocked) window->DisabledSet.Include(kCmNew);
        window->UpdateCommands();
    }
    // The command is posted before the window runs and is taken up once its modal loop is working.
    if (entryMode) window->PostCommand(kCmNew);
    // Lines of a document that puts small assets into use changed: the month's asset movements are
    // taken over again.
    bool assetsChanged = false;
    // The answer is saved while the window is finishing, so nothing has to be read from the window
    // after the modal call. Capturing the local by reference works because ExecuteDialogObject
    // does not return before the window has closed.
    QObject::connect(window, &QDialog::finished, window, [window, &assetsChanged] {
        assetsChanged = window->Lines && window->Lines->Modified &&
                        MovementCharacteristic(window->MovementType) == 7;
    });
    ExecuteDialogObject(window, nullptr, 0);
    if (assetsChanged) dkp::TakeOverDKPFromStock();
}

}  // namespace kavlen
