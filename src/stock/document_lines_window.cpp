/*
 * Runs the window with the lines of one document, from its heading and permitted commands to the
 * checks on closing. Commands arrive in HandleCommand, which does find, copy and paste itself and
 * leaves the others to the list box base. Line dialogs come from DialogFactory, built from the
 * state Lines holds at that moment. CanClose refuses a transfer whose sides disagree, and
 * BeforeClose cancels the single line of an unfinished item transfer.
 */
#include "stock/document_lines_window.h"

#include <string>

#include "app/core/item_keys.h"
#include "app/core/working_period.h"
#include "base/code_page.h"
#include "base/code_page_literal.h"
#include "base/message_box.h"
#include "codelists/movement_types.h"
#include "stock/document_file.h"
#include "stock/document_line_dialog.h"
#include "stock/document_line_list.h"
#include "stock/document_line_rules.h"
#include "stock/line_clipboard.h"
#include "stock/movement_posting.h"
#include "stock/movement_type_link.h"
#include "stock/stock_card_file.h"
#include "ui/dialog_runner.h"
#include "ui/screen_text.h"

namespace kavlen {

namespace {

constexpr int kCmFind = 203;
constexpr int kCmCopyToClipboard = 207;
constexpr int kCmPasteFromClipboard = 208;

// Brings a text to exactly the given width: a short one gets blanks in front, a longer one keeps
// its right end, so 12345 in width 3 becomes 345.
std::string PadLeft(std::string text, std::size_t width) {
    if (text.size() >= width) return text.substr(text.size() - width);
    return std::string(width - text.size(), ' ') + text;
}

// The column heading of the lines (screen code page).
std::string LinesHeading(int type) {
    std::string h = PadLeft(std::string("střed"_win), 7);
    if (!SinglePlantMode) h += " " + PadLeft(std::string("strj"_win), 4) + " " + PadLeft(std::string("výk"_win), 3);
    h += " " + PadLeft(std::string("zaká"_win), 4);
    if (!SinglePlantMode) h += " " + PadLeft(std::string("st/po"_win), 5);
    else if (type == 88 || type == 89) h += " " + PadLeft(std::string("sklad"_win), 5);
    h += " " + ItemCodeHeading();
    h += PadLeft(std::string("cena/jedn"_win), 10) + " " + PadLeft(std::string("množství"_win), 12);
    const int characteristic = MovementCharacteristic(type);
    if (SinglePlantMode && (characteristic == 4 || characteristic == 5)) h += PadLeft(std::string("tržba"_win), 13);
    return h;
}

}  // namespace

TDialogVetyB::TDialogVetyB(QWidget* owner, int position) : TListBoxDialog(owner) {
    Lines = new TSeznamB(position);
    MovementType = CurrentLineRecord.movementType;
    std::string caption = "Doklad " + std::to_string(CurrentLineRecord.number) + "   - DP " +
                          (MovementType < 10 ? "0" : "") + std::to_string(MovementType) + " ";
    if (SeznamDP) caption += FileToScreen(SeznamDP->NameOf(MovementType));
    setWindowTitle(ScreenToQString(caption));
    SetCollection(Lines);
    SetHeading(LinesHeading(MovementType));
    SetHelpContext(628);
    const auto flags = static_cast<std::uint16_t>(CurrentLineRecord.flags);
    // A transferred or invoice-blocked document neither takes a new line nor gives one up;
    // PasteLine honours the same disabled command.
    if ((flags & (kDocTransferred | kDocInvoiceBlocked)) != 0) {
        DisabledSet.Include(kCmNew);
        DisabledSet.Include(kCmDelete);
    }
    if (MovementType == 91) DisabledSet.Include(kCmNew);
    if (MovementType == 99) DisabledSet.Include(kCmDelete);
    // Runs after the constructor, whenever a line dialog is needed, so it reads Lines and
    // PreviousDocumentRecord then instead of capturing their values here. An existing line gets -1
    // as predecessor because it is already chained.
    DialogFactory = [this](TAccessCollection&) -> AccessDialogPtr {
        auto* dialog = new TPoriVetaB(this, MovementType, Lines->Current, Lines->IsNew, Lines->EditLocked);
        dialog->RecordPosition = Lines->RecordNumber;
        dialog->Predecessor = Lines->IsNew ? PreviousDocumentRecord : -1;
        return WrapDialog(dialog);
    };
    SetItemCount(Lines->Count());
    UpdateCommands();
}

TDialogVetyB::~TDialogVetyB() = default;

bool TDialogVetyB::HandleCommand(int command) {
    if (command == kCmNew && !RoomForNewLine(MovementType, Lines->Count())) {
        // Clearing the pending command keeps a follow-up from outliving the refusal; true marks
        // the command as dealt with.
        PendingListCommand = 0;
        return true;
    }
    if (command == kCmFind) {
        FindLine();
        return true;
    }
    if (command == kCmCopyToClipboard) {
        CopyLinesToClipboard(Lines->Records());
        return true;
    }
    if (command == kCmPasteFromClipboard) {
        PasteLine();
        return true;
    }
    return TListBoxDialog::HandleCommand(command);
}

// Offers the last text searched for and keeps a new one even when nothing matches. A hit is
// selected before the edit command is posted, so that the command meets the found line.
void TDialogVetyB::FindLine() {
    std::string text = FindText;
    if (InputTextBox("Vyhledání řádku"_kam, "Název položky"_kam, text, 30, 30) != kResultOk) return;
    FindText = text;
    const int found = FindLineByName(Lines->Records(), CurrentIndex(), text);
    if (found < 0) return;
    SelectItem(found);
    PostCommand(kCmEdit);
}

void TDialogVetyB::PasteLine() {
    if (DisabledSet.Contains(kCmNew) || !PasteFirstEntry(CurrentLineRecord)) return;
    // The new line starts from the entry; no further line opens by itself.
    Lines->PasteMode = true;
    Lines->CopyPrevious = true;
    // Both switches must hold during the whole command and be cleared after it, or the next
    // ordinary new line would be treated as a paste too. The entry is dropped from the clipboard
    // only when Accepted is set.
    HandleCommand(kCmNew);
    if (Lines->Accepted) DropFirstEntry();
    Lines->CopyPrevious = false;
    Lines->PasteMode = false;
}

bool TDialogVetyB::CanClose() {
    // Site 201 compares the quantities of the two sides, other sites the amounts in crowns.
    if (!TransferSidesAgree(Lines->Records(), SiteCode == "201")) {
        if (SiteCode == "201") ShowErrorBox("Při převodu musí souhlasit množství!"_kam);
        else ShowErrorBox("Při převodu musí souhlasit koruny!"_kam);
        return false;
    }
    return TListBoxDialog::CanClose();
}

void TDialogVetyB::BeforeClose(int& /*modalResult*/) {
    if (!IsTwoRecordTransferType(MovementType) || Lines->Count() != 1) return;
    // An item transfer is never left half done.
    TDocumentLine* line = Lines->Line(0);
    if (!OpenCardFileOfWarehouse(line->Record.warehouse) || !CardFile) return;
    std::int32_t recno = line->RecordNumber;
    // The row leaves the list only after the card has accepted the cancel, so a line that is still
    // posted does not vanish from view.
    if (PostMovementLocked(*CardFile, line->Record, recno, -1, kOpCancel)) {
        Lines->AtFree(0);
        SetItemCount(0);
    }
}

void RunDocumentLinesWindow(QWidget* owner, int position, bool entryMode) {
    auto* window = new TDialogVetyB(owner, position);
    if (entryMode) window->PostCommand(kCmNew);
    ExecuteDialogObject(window, nullptr, 0);
}

}  // namespace kavlen
