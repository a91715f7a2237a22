/*
 * Runs a dialog that edits one record field by field, with a status bar below the fields. SetData
 * and GetData move the record to and from the controls, through an intermediate buffer when a
 * Conversion is set. A control is entered through ValidEdit and left through CanLeave, which runs
 * ValidCheck when the focus moves forward; closing with OK goes through CheckClosing, which
 * repeats what was passed over and then checks the whole record. These steps share the last
 * validated control, the list of fields filled from a pick list, the Quiet flag and the count of
 * messages shown. The operations at the end address a control by its number, starting at 1.
 */
#include "ui/dialogs/edit_dialog.h"

#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QResizeEvent>
#include <algorithm>
#include <vector>

#include "base/messages/message_box.h"
#include "base/messages/ui_language.h"
#include "base/text/code_page.h"
#include "base/text/code_page_literal.h"
#include "ui/dialogs/choice_controls.h"
#include "ui/screen/program_icons.h"
#include "ui/screen/screen_text.h"

namespace kavlen {

namespace {

// Pixels at 100 % zoom; resizeEvent scales it.
constexpr int kStatusHeight = 20;

}  // namespace

// ---------------------------------------------------------------- status panels

bool DrawStatusIcon(int code, int x, int y, bool selected, QPainter& painter) {
    // The pictures of the record states: cancelled, settled, line cancelled,
    // blocked, down, up, check.
    return PaintStatusIcon(code, x, y, selected, painter);
}

// Draws the text character by character. A code below 32 becomes a picture if there is one for it,
// and "&" is not drawn but turns the pen red up to the next space. In "a &bc d" only "bc" is red.
void DrawIconStatusPanel(QPainter& painter, const QRect& rect, std::string_view screenText) {
    // The caller's pen is the normal colour, so it has to be set before the call.
    const QColor normal = painter.pen().color();
    int x = rect.left();
    const QFontMetrics metrics(painter.font());
    for (char c : screenText) {
        const auto code = static_cast<unsigned char>(c);
        // A control code without a picture falls through and is drawn as ordinary text.
        if (code < 32 && DrawStatusIcon(code, x, rect.top() + 2, false, painter)) {
            x += StatusIconSize(painter);
            continue;
        }
        if (c == '&') {
            painter.setPen(Qt::red);
            continue;
        }
        if (c == ' ') painter.setPen(normal);
        const QString text = ScreenToQString(std::string_view(&c, 1));
        // The rectangle shrinks from the left as x advances, so its right edge stays at the
        // panel's edge.
        painter.drawText(QRect(x, rect.top(), rect.right() - x, rect.height()),
                         Qt::AlignLeft | Qt::AlignVCenter, text);
        x += metrics.horizontalAdvance(text);
    }
}

IconStatusPanel::IconStatusPanel(QWidget* parent) : QFrame(parent) {
    setFrameStyle(QFrame::Panel | QFrame::Sunken);
    setMinimumWidth(50);
}

void IconStatusPanel::SetScreenText(std::string text) {
    text_ = std::move(text);
    update();
}

void IconStatusPanel::paintEvent(QPaintEvent* event) {
    // The frame is painted first, and the text then goes into the contents inside it.
    QFrame::paintEvent(event);
    QPainter painter(this);
    painter.setPen(palette().color(QPalette::WindowText));
    DrawIconStatusPanel(painter, contentsRect().adjusted(2, 0, 0, 0), text_);
}

// ---------------------------------------------------------------- construction

TEditDialog::TEditDialog(QWidget* owner, std::size_t recordSize) : TDialogSet(owner, recordSize) {
    setWindowTitle(ScreenToQString("Editace věty"_win));
    // The base constructor has already set a height; the status bar is added below it.
    resize(377, height() + kStatusHeight);
    CancelButton->setVisible(false);
    HelpButton->setVisible(false);
    // Leaves room for a button of 75 x 25 with a margin of 8, above the status bar. With the width
    // of 377 the left edge is at 294.
    OKButton->move(width() - 75 - 8, height() - kStatusHeight - 25 - 8);
    AnchorButtons();
    StatusBar = new QStatusBar(this);
    StatusBar->setObjectName(QStringLiteral("StatusBar"));
    StatusBar->setSizeGripEnabled(false);
    StatusPanel0 = new QLabel(StatusBar);
    StatusPanel0->setFixedWidth(70);
    StatusPanel0->setAlignment(Qt::AlignCenter);
    StatusPanel0->setFrameStyle(QFrame::Panel | QFrame::Raised);
    StatusPanel1 = new IconStatusPanel(StatusBar);
    StatusBar->addWidget(StatusPanel0, 0);
    StatusBar->addWidget(StatusPanel1, 1);
    StatusBar->setGeometry(0, height() - kStatusHeight, width(), kStatusHeight);
    InputFieldCalls.lookupPick = nullptr;
}

void TEditDialog::AfterBuild() {
    // Only a converted record passes through the fixed buffer, so the limit does not apply without
    // a Conversion. The Conversion has to be set before the dialog is built for this check to see
    // it.
    if (WalkedSize() > kDialogBufferSize && Conversion) {
        FatalError("Pole dialogu se nevejdou do jeho vyrovnávací paměti."_kam);
    }
    SetNoMouse(true);
    // Counted once, at the build: disabling or hiding a field later does not change it.
    // CheckClosing passes this count plus one as the number of the whole-record check.
    editableCount_ = 0;
    for (InputControl* control : Inputs()) {
        if (auto* field = dynamic_cast<TInpStr*>(control)) {
            field->InEditDialog = true;
            if (field->IsEditable()) ++editableCount_;
        } else if (auto* combo = dynamic_cast<TInpCombo*>(control)) {
            combo->InEditDialog = true;
            if (combo->isEnabled()) ++editableCount_;
        } else {
            // Controls other than text fields and combos, such as check boxes and radio groups,
            // count as editable whatever their state.
            ++editableCount_;
        }
    }
    // Lets eventFilter see the focus arriving on OK.
    OKButton->installEventFilter(this);
}

void TEditDialog::resizeEvent(QResizeEvent* event) {
    TDialogSet::resizeEvent(event);
    // A resize can come before the constructor has made the status bar. At 150 % the bar gets 20 *
    // 150 / 100 = 30 pixels, or more if its font needs it, and the first panel 105.
    if (!StatusBar) return;
    // The status bar and its "Nová"/"Oprava" panel grow with the zoom, as its font does.
    const int statusHeight =
        std::max(kStatusHeight * ScalePercent() / 100, StatusBar->minimumSizeHint().height());
    StatusPanel0->setFixedWidth(70 * ScalePercent() / 100);
    StatusBar->setGeometry(0, height() - statusHeight, width(), statusHeight);
}

void TEditDialog::UpdateRecordStatus() {
    std::string text = " ";
    // Czech uses its own words directly; for other languages the text comes from GetLibText, item
    // 1 for a new record and 2 for a correction.
    if (IsCzechLanguage()) {
        text += NewRecord ? "Nová"_win.view() : "Oprava"_win.view();
    } else {
        text +=
            GetLibText(11, NewRecord ? 1 : 2, NewRecord ? "Nová"_win.view() : "Oprava"_win.view());
    }
    StatusPanel0->setText(ScreenToQString(text));
}

void TEditDialog::showEvent(QShowEvent* event) {
    // The inputs must be known before the first editable one can be looked for. The status is
    // refreshed at each show, so NewRecord has to be set before that.
    EnsureBuilt();
    FindFirstField();
    UpdateRecordStatus();
    TDialogSet::showEvent(event);
}

// Remembers the tab order of the first editable control, which FormKeyDown uses as the upper stop.
// It stays 0 when nothing is editable. The operations that hide, show, enable or disable a field
// call it again, because the first one may have changed.
void TEditDialog::FindFirstField() {
    firstFieldTabOrder_ = 0;
    for (InputControl* control : Inputs()) {
        bool editable = true;
        if (auto* field = dynamic_cast<TInpStr*>(control)) {
            editable = field->IsEditable();
        } else if (auto* combo = dynamic_cast<TInpCombo*>(control)) {
            editable = combo->isEnabled();
        }
        if (editable) {
            firstFieldTabOrder_ = control->TabOrder();
            return;
        }
    }
}

// ---------------------------------------------------------------- record

void TEditDialog::SetData(const void* record, std::size_t size) {
    // The hook sees the record as it was passed, before any conversion and before the controls
    // change.
    if (BeforeSet) BeforeSet(record, *this);
    if (Conversion) {
        std::vector<std::uint8_t> buffer(kDialogBufferSize, 0);
        // Direction 1 goes from the record to the buffer, 2 back. One callback serves both, hence
        // the cast, and in direction 1 it must not write to the record. It gets no size, so it has
        // to keep within the record by itself.
        Conversion(1, const_cast<void*>(record), buffer.data(), *this);
        TDialogSet::SetData(buffer.data(), buffer.size());
    } else {
        TDialogSet::SetData(record, size);
    }
    // Runs last, so that the notes are updated from the values just set.
    for (int n = 1; n <= editableCount_; ++n) UpdateFieldNotes(n);
}

void TEditDialog::GetData(void* record, std::size_t size) {
    if (Conversion) {
        std::vector<std::uint8_t> buffer(kDialogBufferSize, 0);
        // The controls are read first, into a zeroed buffer, so bytes that no control writes reach
        // the Conversion as zeros.
        TDialogSet::GetData(buffer.data(), buffer.size());
        Conversion(2, record, buffer.data(), *this);
    } else {
        TDialogSet::GetData(record, size);
    }
}

// ---------------------------------------------------------------- field checks

bool TEditDialog::ValidEdit(int n) {
    // Tells whether the focus may stop at field n. Entering also prepares the pick list, and false
    // can mean that the field has just been filled and needs no stop.
    if (NoEdit()) return false;
    InputControl* control = InputAt(n);
    // A number without a control, such as the one past the last input that stands for OK, is
    // accepted only while a button is active.
    if (!control) return qobject_cast<QPushButton*>(ActiveControl()) != nullptr;
    if (auto* field = dynamic_cast<TInpStr*>(control)) {
        // Called with 0 on entry and with 1 in ValidCheck, so the procedure can tell the two
        // apart. On entry it may supply the pick list that is read next.
        if (field->FieldProc) field->FieldProc(*field, 0);
        TLookupColl* collection = field->LookupColl();
        if (collection && collection->Count() > 0) {
            // Forgets the earlier pick, so an old index is not taken for a choice made on this
            // visit.
            field->LookupIndex = -1;
            // With exactly one line and a mandatory match there is nothing to choose: the field is
            // filled and the focus passes it by. With two lines, or without MustExist, the user
            // stops here.
            if (collection->Count() == 1 && collection->MustExist) {
                field->LookupIndex = 0;
                std::string key;
                collection->GetKeyText(0, key);
                field->ShowText(field->TypItem() == ioString ? ScreenToInput(key) : key);
                // Read back from the field, so the check and the name use the text as the field
                // really shows it, not the raw key.
                const std::string shown = field->ScreenText();
                collection->CheckKey(ScreenToInput(shown));
                field->ShowLookupName(shown);
                field->UpdateNotes();
                // Recorded once per field; CanLeave still runs the check of such a field when it
                // is passed over.
                if (std::find(filledByLookup_.begin(), filledByLookup_.end(), control) ==
                    filledByLookup_.end())
                    filledByLookup_.push_back(control);
                return false;
            }
        }
    }
    return FieldEntry ? FieldEntry(n, *this) : true;
}

bool TEditDialog::CanEnter(InputControl* control) {
    return ValidEdit(FieldNumber(control));
}

bool TEditDialog::CanLeave(InputControl* left, bool& forward) {
    // The focus has already moved when this runs: the active control is the new one and left is
    // the old one.
    QWidget* active = ActiveControl();
    // A button other than OK, such as Cancel, may be reached from a field with an invalid value.
    if (qobject_cast<QPushButton*>(active) != nullptr && active != OKButton) {
        forward = false;
        return true;
    }
    InputControl* activeInput = InputOfWidget(active);
    const int leftNumber = FieldNumber(left);
    forward =
        active == OKButton || (activeInput != nullptr && FieldNumber(activeInput) > leftNumber);
    // Going back is not checked, so an unfinished value does not trap the user in the field.
    if (!forward) return true;
    // Asked before the field's check, so the check does not run on a shortened text the user has
    // refused.
    if (!AcceptCutText(dynamic_cast<TInpStr*>(left))) return false;
    bool accepted = ValidCheck(leftNumber);
    // A field filled from its one-line pick list and passed over still has
    // its check: a value it refuses is not taken silently.
    const int passedTo = active == OKButton ? static_cast<int>(Inputs().size()) + 1
                         : activeInput      ? FieldNumber(activeInput)
                                            : leftNumber + 1;
    // From field 2 to field 5 this looks at 3 and 4; from field 2 to OK with six inputs it looks
    // at 3 to 6. The first refusal ends the loop.
    for (int n = leftNumber + 1; accepted && n < passedTo; ++n) {
        InputControl* passed = InputAt(n);
        if (std::find(filledByLookup_.begin(), filledByLookup_.end(), passed) !=
            filledByLookup_.end())
            accepted = ValidCheck(n);
    }
    // The field left stays accepted and only the target changes: after a jump from 2 to 5 the
    // focus goes to 3, or to 4 if 3 cannot take it.
    if (accepted && NoMouse() && active != OKButton && activeInput != nullptr) {
        // Fields cannot be skipped: the first one passed over takes the focus.
        const int activeNumber = FieldNumber(activeInput);
        for (int n = leftNumber + 1; n < activeNumber; ++n) {
            InputControl* skipped = InputAt(n);
            if (skipped && skipped->Widget()->isEnabled() && skipped->CanFocus()) {
                std::vector<QWidget*> stops = skipped->FocusStops();
                if (!stops.empty()) stops.front()->setFocus(Qt::OtherFocusReason);
                break;
            }
        }
    }
    return accepted;
}

bool TEditDialog::AcceptCutText(TInpStr* field) {
    // A control that is not a text field arrives here as null and passes.
    if (field == nullptr || !field->CutWhileTyping) return true;
    const std::string text = "Napsaný text se do pole nevešel: pole pojme nejvýše "_win.str() +
                             std::to_string(field->MaxLength()) +
                             " znaků a drží jen\r\""_win.str() + field->ScreenText() +
                             "\".\rPonechat text takto zkrácený?"_win.str();
    // A "no" leaves the flag set, so the question returns at the next attempt. A "yes" clears it
    // and the field is not asked about again until its text is cut anew.
    if (!AskYesNoRaw(text)) return false;
    field->CutWhileTyping = false;
    return true;
}

bool TEditDialog::ValidCheck(int n) {
    InputControl* control = InputAt(n);
    if (auto* field = dynamic_cast<TInpStr*>(control); field && field->FieldProc) {
        // The list supplied on entry is dropped before the procedure runs for the leave, so the
        // procedure must not count on finding it.
        field->ReleaseLookupColl();
        field->FieldProc(*field, 1);
    }
    const bool accepted = FieldCheck ? FieldCheck(n, *this) : true;
    // Recorded even after a refusal. CheckClosing starts with the controls behind this one.
    lastValidated_ = control;
    return accepted;
}

void TEditDialog::AfterLookup() {
    // A pick is accepted as Enter accepts typing: the picked field's check
    // runs when the cursor leaves it. Right after the pick list the dialog
    // is not yet the active window again and the move brings no focus-out.
    QWidget* picked = ActiveControl();
    // Read, like the picked control, before the focus moves. When the window is active, the normal
    // focus-out runs the check, and calling LeaveCheck as well would run it twice.
    const bool focusEventsFollow = isActiveWindow();
    if (!FocusNextControl(true) || focusEventsFollow) return;
    if (auto* field = dynamic_cast<TInpStr*>(InputOfWidget(picked))) field->LeaveCheck();
}

void TEditDialog::ShowFieldHint(std::string_view screenText) {
    if (HintPanel != 1) return;
    // An empty hint brings back the default text instead of blanking the panel.
    StatusPanel1->SetScreenText(screenText.empty() ? DefaultStatusText : std::string(screenText));
}

void TEditDialog::RestoreStatus() {
    if (HintPanel == 1) StatusPanel1->SetScreenText(DefaultStatusText);
}

void TEditDialog::SetStatusInfo(std::string_view storedText) {
    // Written whatever HintPanel says. The default text is not changed, so with HintPanel 1 a
    // later RestoreStatus replaces this one.
    StatusPanel1->SetScreenText(FileToScreen(storedText));
}

bool TEditDialog::eventFilter(QObject* watched, QEvent* event) {
    if (watched == OKButton && event->type() == QEvent::FocusIn) {
        // The result is not used, as the focus is already on the button.
        ValidEdit(OKButton->isVisible() ? static_cast<int>(Inputs().size()) + 1
                                        : 0);  // OKButtonEnter
    }
    return TDialogSet::eventFilter(watched, event);
}

bool TEditDialog::FormKeyDown(QKeyEvent* event) {
    const bool up =
        event->key() == Qt::Key_Up &&
        (event->modifiers() & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier)) == 0;
    // Qt reports Shift+Tab as a key of its own.
    const bool backTab = event->key() == Qt::Key_Backtab;
    if (up || backTab) {
        InputControl* active = InputOfWidget(ActiveControl());
        // Swallows the key at the first editable field, so the focus does not wrap round to the
        // end. If the field with tab order 0 is disabled, the stop is at the next editable one.
        if (active != nullptr && active->TabOrder() <= firstFieldTabOrder_) return true;
    }
    return TDialogSet::FormKeyDown(event);
}

// ---------------------------------------------------------------- closing

bool TEditDialog::CheckClosing() {
    // Moving the focus to OK makes the current field go through its leave check. If the focus does
    // not stay on OK, the field has refused and the dialog remains open.
    if (ActiveControl() != OKButton) {
        OKButton->setFocus(Qt::OtherFocusReason);
        if (ActiveControl() != OKButton) return false;
    }
    // Nothing typed is stored cut without a yes, however the field was left.
    for (InputControl* control : Inputs()) {
        auto* field = dynamic_cast<TInpStr*>(control);
        if (field && !AcceptCutText(field)) {
            field->setFocus(Qt::OtherFocusReason);
            return false;
        }
    }
    // ShowError is silent while the remaining fields are tried; the user is led to the faulty one
    // by the focus instead.
    Quiet = true;
    if (lastValidated_ != nullptr) {
        bool after = false;
        // Only fields behind the last validated one are tried: if that was the fourth of six
        // inputs, the fifth and sixth are. If nothing has been validated yet, the loop is skipped.
        for (InputControl* control : Inputs()) {
            if (control == lastValidated_) {
                after = true;
                continue;
            }
            auto* field = dynamic_cast<TInpStr*>(control);
            if (!after || !field) continue;
            if (!field->ValidateField(kClosingCheck)) {
                Quiet = false;
                // Raised only while the focus is being moved back to the refused field.
                InExitCheck = true;
                field->setFocus(Qt::OtherFocusReason);
                InExitCheck = false;
                return false;
            }
        }
    }
    // The whole record: its refusal is shown, and a check that refuses
    // without a word of its own gets one.
    Quiet = false;
    // An unchanged count after a refusal means the check said nothing, and the general message is
    // shown. Quiet has to be off by now, because a muted ShowError is not counted.
    const int shownBefore = messagesShown_;
    if (!ValidCheck(editableCount_ + 1)) {
        if (messagesShown_ == shownBefore) {
            ShowErrorBoxRaw(
                "Údaje věty nejsou v pořádku, věta nebyla uložena. Opravte je, prosím."_win);
        }
        return false;
    }
    if (!CanClose()) return false;
    // Stays set after success, so ShowError is silent while the dialog goes away.
    Quiet = true;
    return true;
}

bool TEditDialog::FormCloseQuery(int& result) {
    // Only OK runs the checks. Any other result drops the edits in the text fields and closes
    // without validation.
    if (result == kModalOk) {
        if (!CheckClosing()) {
            Quiet = false;
            return false;
        }
    } else {
        for (InputControl* control : Inputs()) {
            if (auto* field = dynamic_cast<TInpStr*>(control)) field->CancelEdit();
        }
    }
    EndOfExecute(result);
    return true;
}

// ---------------------------------------------------------------- messages

void TEditDialog::ShowError(std::string_view storedText) {
    // Returns before counting, so the count holds only messages the user has really seen.
    if (Quiet) return;
    ++messagesShown_;
    WarnOkCancel(storedText);
}

// Asked also during the closing check: a question answered yes unseen
// could store what the user never agreed to.
bool TEditDialog::Confirm(std::string_view storedText) {
    // Counted like an error: a check refused by answering this question gets no second, general
    // message.
    ++messagesShown_;
    return ConfirmOkCancel(storedText);
}

// ---------------------------------------------------------------- field operations

TInpStr* TEditDialog::FieldAt(int n) {
    // Null for a number without a control as well as for a control of another kind. The operations
    // below rely on this and do nothing then.
    return dynamic_cast<TInpStr*>(InputAt(n));
}
TInpCombo* TEditDialog::ComboAt(int n) {
    return dynamic_cast<TInpCombo*>(InputAt(n));
}
InputControl* TEditDialog::GetField(int n) {
    return InputAt(n);
}

void TEditDialog::SetFieldWidth(int n, int width) {
    if (TInpStr* f = FieldAt(n)) f->SetWidthInChars(width);
}

void TEditDialog::ClearField(int n) {
    if (TInpStr* f = FieldAt(n)) f->ClearData();
}

void TEditDialog::EraseField(int n) {
    if (TInpStr* f = FieldAt(n)) f->EraseItem();
    if (TInpCombo* c = ComboAt(n)) c->EraseItem();
    FindFirstField();
}

void TEditDialog::HideField(int n) {
    if (TInpStr* f = FieldAt(n)) f->HideItem();
    if (TInpCombo* c = ComboAt(n)) c->HideItem();
    // If field 1 was the first editable one, the upper stop for Up has to move to the next.
    FindFirstField();
}

void TEditDialog::ShowField(int n) {
    if (TInpStr* f = FieldAt(n)) f->ShowItem();
    if (TInpCombo* c = ComboAt(n)) c->ShowItem();
    FindFirstField();
}

void TEditDialog::ShowFieldAsText(int n) {
    if (TInpStr* f = FieldAt(n)) f->DisableAsText();
    // A combo has no text form of its own here, so it is simply disabled.
    if (TInpCombo* c = ComboAt(n)) c->Disable();
    FindFirstField();
}

void TEditDialog::DisableField(int n) {
    if (TInpStr* f = FieldAt(n)) f->Disable();
    if (TInpCombo* c = ComboAt(n)) c->Disable();
    FindFirstField();
}

void TEditDialog::EnableField(int n) {
    if (TInpStr* f = FieldAt(n)) f->Enable();
    if (TInpCombo* c = ComboAt(n)) c->Enable();
    FindFirstField();
}

bool TEditDialog::FieldHasStatus(int n, std::int16_t state) {
    TInpStr* f = FieldAt(n);
    return f != nullptr && f->HasStatus(state);
}

void TEditDialog::FocusField(int n) {
    if (InputControl* control = InputAt(n)) {
        // A group takes the focus on its first stop; a control without stops takes it on its own
        // widget.
        std::vector<QWidget*> stops = control->FocusStops();
        (stops.empty() ? control->Widget() : stops.front())->setFocus(Qt::OtherFocusReason);
    }
}

int TEditDialog::ActiveFieldNumber() {
    InputControl* control = InputOfWidget(ActiveControl());
    // When the focus is outside the inputs, for example on OK, the number of the last input is
    // returned, so with six inputs 6 can mean either.
    return control ? FieldNumber(control) : static_cast<int>(Inputs().size());
}

void TEditDialog::SetFieldData(int n, const std::uint8_t* buffer) {
    // Check boxes and radio groups are left out although they have numbers. The buffer holds this
    // one field's bytes and comes without a size, so the caller must make it long enough.
    if (InputControl* control = InputAt(n); control && (FieldAt(n) || ComboAt(n)))
        control->SetData(buffer);
}

void TEditDialog::GetFieldData(int n, std::uint8_t* buffer) {
    if (InputControl* control = InputAt(n); control && (FieldAt(n) || ComboAt(n)))
        control->GetData(buffer);
}

void TEditDialog::SetFieldLookupProc(int n, std::function<void(TInpStr&, int)> proc) {
    if (TInpStr* f = FieldAt(n)) f->FieldProc = std::move(proc);
}

void TEditDialog::SetFieldLookupIndex(int n, std::int32_t index) {
    if (TInpStr* f = FieldAt(n)) f->SetLookupIndex(index);
}

bool TEditDialog::RunFieldLookup(int n) {
    TInpStr* f = FieldAt(n);
    // Without a pick the focus stays where it is; after one it moves on to the next control.
    if (!f || !f->RunLookup()) return false;
    FocusNextControl(true);
    return true;
}

bool TEditDialog::FieldLookupChosen(int n) {
    TInpStr* f = FieldAt(n);
    return f != nullptr && f->LookedUp;
}

std::int32_t TEditDialog::FieldLookupIndex(int n) {
    TInpStr* f = FieldAt(n);
    // -1 also stands for a number that is no text field, so it does not prove that the field
    // exists.
    return f ? f->LookupIndex : -1;
}

void TEditDialog::SetFieldLookup(int n, std::unique_ptr<TLookupColl> collection) {
    // Ownership passes in with the call: if n is no text field, the collection is destroyed on
    // return.
    if (TInpStr* f = FieldAt(n)) f->SetLookupColl(std::move(collection));
}

void TEditDialog::AddFieldNote(int n, TNote* note) {
    // For a number that is no text field the note is not taken over, and it stays with the caller.
    if (TInpStr* f = FieldAt(n)) f->AddNote(note);
}

void TEditDialog::SetFieldNoteProc(int n, int k,
                                   std::function<void(TInpStr&, TNote&, QWidget*)> proc) {
    TInpStr* f = FieldAt(n);
    // Notes are numbered from 0, unlike fields, and an index out of range is ignored.
    if (f && k >= 0 && k < static_cast<int>(f->Notes().size())) {
        f->Notes()[static_cast<std::size_t>(k)]->UpdateProc = std::move(proc);
    }
}

void TEditDialog::SetFieldNoteText(int n, int k, std::string_view storedText) {
    TInpStr* f = FieldAt(n);
    if (f && k >= 0 && k < static_cast<int>(f->Notes().size())) {
        f->Notes()[static_cast<std::size_t>(k)]->SetNote(storedText);
    }
}

void TEditDialog::SetFieldAutoFill(int n, bool mustExist) {
    // Acts on the collection the field has now, so the collection must be set first; without one
    // the call has no effect.
    if (TInpStr* f = FieldAt(n); f && f->LookupColl()) f->LookupColl()->MustExist = mustExist;
}

void TEditDialog::UpdateFieldNotes(int n) {
    if (TInpStr* f = FieldAt(n)) f->UpdateNotes();
}

}  // namespace kavlen
