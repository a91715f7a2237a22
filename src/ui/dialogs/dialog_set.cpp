/*
 * Carries a fixed-layout record into and out of a dialog's input controls and governs its focus,
 * keys, closing and scaling. The first use builds the dialog: the controls are listed once in
 * creation order, and the record walk, the field numbers and the tab chain all rest on that list.
 * Key presses arrive through an event filter on the child widgets and become focus moves or a
 * modal result. Closing by key, button or window frame ends in done(), where the closing check may
 * refuse it. Scaling works from a snapshot of the unscaled look and takes over the placing of the
 * buttons.
 */
#include "ui/dialogs/dialog_set.h"

#include <QAbstractButton>
#include <QApplication>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QResizeEvent>
#include <QVariant>
#include <algorithm>

#include "base/messages/message_box.h"
#include "base/messages/ui_language.h"
#include "base/text/code_page.h"
#include "base/text/code_page_literal.h"
#include "base/text/text_routines.h"
#include "ui/dialogs/choice_controls.h"
#include "ui/dialogs/input_field.h"
#include "ui/screen/main_window_hooks.h"
#include "ui/screen/screen_text.h"
#include "ui/screen/widget_scale.h"

namespace kavlen {

namespace {

// The design size that the button places refer to: the last button starts at 230 and is 75 wide,
// which leaves 8 pixels to the right edge at 313.
constexpr int kClientWidth = 313;
constexpr int kClientHeight = 165;
constexpr int kButtonWidth = 75;
constexpr int kButtonHeight = 25;
// Scale steps a dialog that does not fit falls back through.
constexpr int kScaleSteps[] = {100, 124, 160, 172, 198};

bool IsInside(const QWidget* ancestor, const QWidget* widget) {
    // isAncestorOf is false for the widget itself, hence the separate comparison.
    return widget != nullptr && (widget == ancestor || ancestor->isAncestorOf(widget));
}

QPushButton* MakeButton(QWidget* parent, const char* name, std::string_view caption, int x) {
    auto* button = new QPushButton(ScreenToQString(caption), parent);
    button->setObjectName(QString::fromLatin1(name));
    button->setGeometry(x, kClientHeight - kButtonHeight - 8, kButtonWidth, kButtonHeight);
    // QDialog would otherwise let Enter click a button, while here Enter belongs to FormKeyDown.
    button->setAutoDefault(false);
    return button;
}

}  // namespace

// ---------------------------------------------------------------- TEParent

TEParent::TEParent(QWidget* owner) : QDialog(owner) {
    setWindowTitle(QStringLiteral("EParent"));
}

// show() and hide() both come through this virtual, so the opener is told before the window
// appears and after it has gone, whichever way the dialog is opened or closed.
void TEParent::setVisible(bool visible) {
    if (visible) opener_.BeforeShow(*this);
    QDialog::setVisible(visible);
    if (!visible) opener_.AfterHide(*this);
}

std::vector<InputControl*> TEParent::FindInputControls() const {
    std::vector<InputControl*> inputs;
    for (QWidget* w : findChildren<QWidget*>()) {
        if (InputControl* control = InputControl::Of(w)) inputs.push_back(control);
    }
    // The widget tree does not give creation order: a group box holding control 2 may be visited
    // before its siblings 1 and 3. The record layout depends on this order, so it is restored by
    // serial number.
    std::sort(inputs.begin(), inputs.end(), [](const InputControl* a, const InputControl* b) {
        return a->ComponentSerial() < b->ComponentSerial();
    });
    return inputs;
}

void TEParent::SetNoMouse(bool on) {
    noMouse_ = on;
    for (InputControl* control : FindInputControls()) control->SetMouseSensible(!on);
}

void TEParent::SetNoEdit(bool on) {
    noEdit_ = on;
    // This also overwrites NoMouse: turning NoEdit off leaves the mouse enabled, whatever was set
    // before.
    SetNoMouse(on);
    for (InputControl* control : FindInputControls()) {
        if (auto* radio = dynamic_cast<TRadioButtons*>(control)) {
            radio->setEnabled(!on);
        } else if (dynamic_cast<TOneCheckBox*>(control) == nullptr) {
            control->SetTabStop(!on);
        }
    }
}

bool TEParent::CanEnter(InputControl*) {
    return false;
}

bool TEParent::CanLeave(InputControl*, bool& forward) {
    forward = false;
    return false;
}

QWidget* TEParent::ActiveControl() const {
    // focusWidget() remembers the focused child even while the window is inactive, so the answer
    // does not depend on which window is in front.
    QWidget* focus = focusWidget();
    return IsInside(this, focus) && focus != this ? focus : nullptr;
}

// ---------------------------------------------------------------- TDialogSet

TDialogSet::TDialogSet(QWidget* owner, std::size_t recordSize)
    : TEParent(owner ? owner : MainWindowWidget), recordSize_(recordSize) {
    KeyboardEntry = true;
    resize(kClientWidth, kClientHeight);
    // The language is read once, so the captions stay as they are if it changes while the dialog
    // exists.
    const bool czech = IsCzechLanguage();
    OKButton = MakeButton(this, "OKButton", czech ? "&V pořádku"_win.view() : "&OK", 68);
    CancelButton = MakeButton(this, "CancelButton", czech ? "&Zrušit"_win.view() : "&Cancel", 149);
    HelpButton = MakeButton(this, "HelpButton", czech ? "&Pomoc"_win.view() : "&Help", 230);
    // OK takes the focus from the keyboard only: a click on it closes
    // through the closing check, which moves the focus there first. Cancel and
    // Help never take it.
    OKButton->setFocusPolicy(Qt::TabFocus);
    CancelButton->setFocusPolicy(Qt::NoFocus);
    HelpButton->setFocusPolicy(Qt::NoFocus);
    // Has to follow the resize and the making of the buttons, as it measures both.
    AnchorButtons();
    connect(OKButton, &QPushButton::clicked, this, &TDialogSet::OKButtonClick);
    connect(CancelButton, &QPushButton::clicked, this, &TDialogSet::CancelButtonClick);
    connect(HelpButton, &QPushButton::clicked, this, &TDialogSet::HelpButtonClick);
}

TDialogSet::~TDialogSet() {
    // The controls are child widgets, deleted later by the base destructor, so the list lets go of
    // them first.
    inputs_.clear();
    if (!endProcsDone_) EndProcs();
}

void TDialogSet::ReleaseDialog(TDialogSet* dialog) {
    if (!dialog) return;
    // Events already posted to the dialog are delivered while it is still whole; deleting it would
    // drop them.
    QCoreApplication::sendPostedEvents(dialog);
    if (!dialog->endProcsDone_) {
        // Set before the call, so that neither a nested release nor the destructor runs EndProcs
        // again.
        dialog->endProcsDone_ = true;
        dialog->EndProcs();
    }
    delete dialog;
}

void TDialogSet::EnsureBuilt() {
    if (built_) return;
    // Set before the work starts: WalkedSize below goes through Inputs(), which calls EnsureBuilt
    // again and would recurse without end. The list is taken only once, so a control made later
    // has no part in the record.
    built_ = true;
    inputs_ = FindInputControls();
    const QWidget* previousParent = nullptr;
    int expected = 0;
    for (InputControl* control : inputs_) {
        QWidget* parent = control->Widget()->parentWidget();
        // The count restarts whenever the parent changes from one control to the next. The
        // controls of one parent must therefore be made in one unbroken run: dialog 0, 1, then
        // group box 0, 1 passes, but going back to the dialog would have to start at 0 again.
        if (parent != previousParent) expected = 0;
        previousParent = parent;
        if (auto* field = dynamic_cast<TInpStr*>(control); field && field->SizeInChars() > 0) {
            field->SetSizeInChars(field->SizeInChars());
        }
        if (control->TabOrder() != expected) FatalError("Chyba setřídění dle TabOrder"_kam);
        ++expected;
    }
    current_ = inputs_.empty() ? nullptr : inputs_.front();
    const std::size_t total = WalkedSize();
    // A record may be longer than the controls need, but not shorter: 36 bytes of fields fit a
    // record of 40, while 44 end the program. Size 0 skips the check.
    if (recordSize_ > 0 && total > recordSize_) {
        FatalError("Pole dialogu potřebují "_kam.str() +
                   IntToStrPlain(static_cast<std::int32_t>(total)) +
                   " bajtů, věta má jen "_kam.str() +
                   IntToStrPlain(static_cast<std::int32_t>(recordSize_)) + " bajtů."_kam.str());
    }
    for (QWidget* w : findChildren<QWidget*>()) FilterKeysOf(w);
    for (QAbstractButton* b : findChildren<QAbstractButton*>()) {
        if (auto* push = qobject_cast<QPushButton*>(b)) {
            push->setAutoDefault(false);
            push->setDefault(false);
        }
    }
    // Comes last, so descendants find the list, the current control and the key filters ready.
    AfterBuild();
}

std::size_t TDialogSet::WalkedSize() {
    std::size_t total = 0;
    for (InputControl* control : Inputs()) total += control->DataSize();
    return total;
}

const std::vector<InputControl*>& TDialogSet::Inputs() {
    EnsureBuilt();
    return inputs_;
}

void TDialogSet::FilterKeysOf(QWidget* widget) {
    // Once per widget: the form sees its keys first.
    if (widget->property("kavlenKeyFilter").toBool()) return;
    // Qt moves a filter that is installed a second time to the front of the widget's filters, so
    // the mark also keeps their order stable.
    widget->setProperty("kavlenKeyFilter", true);
    widget->installEventFilter(this);
}

// Exactly one of in and out is given, and it decides the direction. Controls of 6, 1 and 4 bytes
// lie at offsets 0, 6 and 7, so the record type must have no padding between its fields. The size
// is checked before a byte is moved.
void TDialogSet::Walk(const std::uint8_t* in, std::uint8_t* out, std::size_t size) {
    EnsureBuilt();
    const std::size_t total = WalkedSize();
    if (total > size) {
        FatalError("Pole dialogu potřebují "_kam.str() +
                   IntToStrPlain(static_cast<std::int32_t>(total)) +
                   " bajtů, věta má jen "_kam.str() +
                   IntToStrPlain(static_cast<std::int32_t>(size)) + " bajtů."_kam.str());
    }
    std::size_t offset = 0;
    for (InputControl* control : inputs_) {
        if (in) {
            control->SetData(in + offset);
        } else {
            control->GetData(out + offset);
        }
        offset += control->DataSize();
    }
}

void TDialogSet::SetData(const void* record, std::size_t size) {
    Walk(static_cast<const std::uint8_t*>(record), nullptr, size);
}

void TDialogSet::GetData(void* record, std::size_t size) {
    Walk(nullptr, static_cast<std::uint8_t*>(record), size);
}

int TDialogSet::FieldNumber(const InputControl* control) {
    const auto& inputs = Inputs();
    auto it = std::find(inputs.begin(), inputs.end(), control);
    // A control not in the list gets the same number as the last one, so the result alone does not
    // prove membership.
    if (it == inputs.end()) return static_cast<int>(inputs.size());
    return static_cast<int>(it - inputs.begin()) + 1;
}

InputControl* TDialogSet::InputAt(int fieldNumber) {
    const auto& inputs = Inputs();
    if (fieldNumber < 1 || fieldNumber > static_cast<int>(inputs.size())) return nullptr;
    return inputs[static_cast<std::size_t>(fieldNumber - 1)];
}

// Climbs from an inner widget to the input control around it and stops at the dialog. Null comes
// back for a null widget and for plain ones such as the OK button.
InputControl* TDialogSet::InputOfWidget(QWidget* widget) const {
    for (QWidget* w = widget; w != nullptr && w != this; w = w->parentWidget()) {
        if (InputControl* control = InputControl::Of(w)) return control;
    }
    return nullptr;
}

// The stops of the input controls come first, in component order, then the other widgets that
// accept Tab, so OK follows the last field. Disabled and hidden widgets stay in the chain;
// FocusNextControl passes over them.
std::vector<QWidget*> TDialogSet::TabChain() {
    std::vector<QWidget*> chain;
    for (InputControl* control : Inputs()) {
        for (QWidget* stop : control->FocusStops()) chain.push_back(stop);
    }
    for (QWidget* w : findChildren<QWidget*>()) {
        if (!(w->focusPolicy() & Qt::TabFocus) || InputOfWidget(w) != nullptr) continue;
        chain.push_back(w);
    }
    return chain;
}

bool TDialogSet::FocusNextControl(bool forward) {
    const std::vector<QWidget*> chain = TabChain();
    if (chain.empty()) return false;
    const auto n = static_cast<std::ptrdiff_t>(chain.size());
    QWidget* active = ActiveControl();
    std::ptrdiff_t start = -1;
    for (std::ptrdiff_t i = 0; i < n; ++i) {
        if (chain[static_cast<std::size_t>(i)] == active) start = i;
    }
    if (start < 0 && active) {
        // A widget inside an input control that is no stop of its own.
        InputControl* owner = InputOfWidget(active);
        for (std::ptrdiff_t i = 0; i < n && owner; ++i) {
            // The last match wins, so a step forward leaves the control instead of landing on
            // another of its own stops.
            if (InputOfWidget(chain[static_cast<std::size_t>(i)]) == owner) start = i;
        }
    }
    // With no starting point, forward begins at the last entry and backward at the first, so that
    // the first step wraps to the proper end of the chain.
    if (start < 0) start = forward ? n - 1 : 0;
    // With a focused control the search tries the n - 1 other places and never returns to the
    // start; with none it tries all n.
    for (std::ptrdiff_t step = 1; step < n + (active ? 0 : 1); ++step) {
        // The remainder of a negative number is negative in C++, hence the added n: one step back
        // from 0 in a chain of 4 gives -1, then 3.
        const std::ptrdiff_t i = ((start + (forward ? step : -step)) % n + n) % n;
        QWidget* w = chain[static_cast<std::size_t>(i)];
        if (!w->isEnabled() || !w->isVisibleTo(this)) continue;
        if (InputControl* control = InputOfWidget(w)) {
            if (!control->CanFocus()) continue;
        } else if (!(w->focusPolicy() & Qt::TabFocus)) {
            continue;
        }
        w->setFocus(forward ? Qt::TabFocusReason : Qt::BacktabFocusReason);
        // True means that a target was found and asked to take the focus. An exit check may still
        // send the focus back, so callers that care compare ActiveControl() afterwards.
        return true;
    }
    return false;
}

bool TDialogSet::ClickInto(InputControl* control, QWidget* widget) {
    // A field that cannot take the focus (disabled, shown as text, out of the
    // tab order) is no target: the click moves nothing.
    if (!IsBuilt() || !isVisible() || !control->Widget()->isEnabled() || !widget->isEnabled() ||
        !control->TabStop())
        return false;
    if (auto* field = dynamic_cast<TInpStr*>(control); field && !field->IsEditable()) return false;
    InputControl* active = InputOfWidget(ActiveControl());
    const bool lineEdit = qobject_cast<QLineEdit*>(widget) != nullptr;
    if (active == control) return true;  // inside the field being edited
    const int target = FieldNumber(control);
    // No field has the focus, or the target lies before it: the focus goes there directly, without
    // stepping through the fields between.
    if (active == nullptr || FieldNumber(active) > target) {
        if (!control->CanFocus()) return false;
        const std::vector<QWidget*> stops = control->FocusStops();
        // The clicked widget gets the focus if it is a stop itself, otherwise the control's first
        // stop, and failing that the control's own widget.
        QWidget* stop = std::find(stops.begin(), stops.end(), widget) != stops.end() ? widget
                        : stops.empty() ? control->Widget()
                                        : stops.front();
        stop->setFocus(Qt::BacktabFocusReason);
    } else {
        // The click confirms the value as Enter does.
        KeyboardEntry = true;
        // From field 2 to field 5 the loop passes 3 and 4, each with its own checks. The guard
        // bounds the passes in case focus moves made by those checks keep it from arriving, and
        // going beyond the target also ends it.
        for (std::size_t guard = 0; guard <= Inputs().size(); ++guard) {
            InputControl* now = InputOfWidget(ActiveControl());
            if (now == nullptr || now == control || FieldNumber(now) > target) break;
            FocusNextControl(true);
            if (InputOfWidget(ActiveControl()) == now) break;  // refused: the field keeps the focus
        }
    }
    return InputOfWidget(ActiveControl()) == control && !lineEdit;
}

// Returning true in every case keeps Qt from moving the focus along its own tab order.
bool TDialogSet::focusNextPrevChild(bool next) {
    FocusNextControl(next);
    return true;
}

void TDialogSet::NextField() {
    QWidget* active = ActiveControl();
    if (active == OKButton) {
        EndModal(kModalOk);
        return;
    }
    // In a memo nothing moves, so PgDn, which FormKeyDown sends here, leaves the focus where it
    // is.
    if (dynamic_cast<TInpMemo*>(InputOfWidget(active)) != nullptr) return;
    FocusNextControl(true);
}

bool TDialogSet::FormKeyDown(QKeyEvent* event) {
    const int key = event->key();
    const bool plain =
        (event->modifiers() & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier)) == 0;
    if (plain) {
        // Changes only with unmodified keys: Shift+Tab, for instance, leaves the previous value
        // standing.
        KeyboardEntry = key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_PageDown ||
                        key == Qt::Key_Down || key == Qt::Key_F4;
    }
    const bool inMemo = dynamic_cast<TInpMemo*>(InputOfWidget(ActiveControl())) != nullptr;
    switch (key) {
        case Qt::Key_Return:
        case Qt::Key_Enter:
            if (inMemo) return false;
            NextField();
            return true;
        case Qt::Key_Escape:
            EndModal(kModalCancel);
            return true;
        case Qt::Key_F1:
            if (!plain) return false;
            HelpButtonClick();
            return true;
        case Qt::Key_PageUp:
            FocusNextControl(false);
            return true;
        case Qt::Key_PageDown:
            NextField();
            return true;
        case Qt::Key_Up:
            if (inMemo) return false;
            FocusNextControl(false);
            return true;
        case Qt::Key_Down:
            if (inMemo) return false;
            NextField();
            return true;
        default:
            // The key was not taken and goes on to the focused widget.
            return false;
    }
}

bool TDialogSet::eventFilter(QObject* watched, QEvent* event) {
    // A key that the focused widget ignores is offered to its parents, whose filters run too.
    // Comparing with focusWidget() keeps the form from handling the same press twice.
    if (event->type() == QEvent::KeyPress && watched == focusWidget() && isVisible()) {
        if (FormKeyDown(static_cast<QKeyEvent*>(event))) return true;
    } else if (event->type() == QEvent::FocusIn) {
        if (InputControl* control = InputOfWidget(qobject_cast<QWidget*>(watched)))
            current_ = control;
    }
    return TEParent::eventFilter(watched, event);
}

void TDialogSet::showEvent(QShowEvent* event) {
    EnsureBuilt();
    // The fields take their widths from their characters in the font on
    // screen: the dialog grows wide enough to hold every field and caption
    // it shows (its height stays as designed).
    const int designedHeight = height();
    FitWindowToChildren(this, 4);
    if (height() != designedHeight) resize(width(), designedHeight);
    // Catches the widgets made after the build; those already marked are passed over.
    for (QWidget* w : findChildren<QWidget*>()) FilterKeysOf(w);
    TEParent::showEvent(event);
    if (ActiveControl() == nullptr) {
        // The first input control from the current one that may take the focus.
        const auto& inputs = inputs_;
        // Controls before the current one are not tried, and if it is not in the list the search
        // does nothing.
        auto from = std::find(inputs.begin(), inputs.end(), current_);
        for (auto it = from; it != inputs.end(); ++it) {
            if ((*it)->Widget()->isEnabled() && (*it)->CanFocus()) {
                std::vector<QWidget*> stops = (*it)->FocusStops();
                if (!stops.empty()) {
                    stops.front()->setFocus(Qt::TabFocusReason);
                    break;
                }
            }
        }
    }
}

void TDialogSet::resizeEvent(QResizeEvent* event) {
    TEParent::resizeEvent(event);
    FollowAnchors();
}

void TDialogSet::FollowAnchors() {
    // The buttons keep their distance from the right and bottom edges.
    if (anchorsFixed_) return;
    for (QPushButton* button : {OKButton, CancelButton, HelpButton}) {
        if (!button) continue;
        const QVariant anchor = button->property("kavlenAnchor");
        if (!anchor.isValid()) continue;
        const QPoint fromCorner = anchor.toPoint();
        button->move(width() - fromCorner.x(), height() - fromCorner.y());
    }
}

// Stores the distance from each button's top left corner to the dialog's bottom right corner. OK
// at 68, 132 in a dialog of 313 by 165 keeps 245 and 33, so at width 400 FollowAnchors puts it at
// 155.
void TDialogSet::AnchorButtons() {
    for (QPushButton* button : {OKButton, CancelButton, HelpButton}) {
        if (button)
            button->setProperty("kavlenAnchor",
                                QPoint(width() - button->x(), height() - button->y()));
    }
}

void TDialogSet::EndModal(int result) {
    done(result);
}

bool TDialogSet::FormCloseQuery(int& result) {
    bool canClose = true;
    // Only OK asks CanClose; a cancel cannot be refused by it. EndOfExecute runs once closing is
    // granted and may still change the result.
    if (result == kModalOk) canClose = CanClose();
    if (canClose) EndOfExecute(result);
    return canClose;
}

void TDialogSet::done(int result) {
    // CanClose or EndOfExecute may themselves try to close the dialog; such a nested call is
    // dropped. The flag is cleared before the real close, so a refused dialog can be closed later.
    if (closing_) return;
    closing_ = true;
    const bool allowed = FormCloseQuery(result);
    closing_ = false;
    if (allowed) QDialog::done(result);
}

// Qt calls this when the window is closed from its frame, so that path passes the same check as
// the Cancel button.
void TDialogSet::reject() {
    done(kModalCancel);
}
void TDialogSet::accept() {
    done(kModalOk);
}
void TDialogSet::OKButtonClick() {
    // A click on OK takes the focus first, which runs the exit check of the
    // field that had it; a refused field keeps the focus and the dialog stays.
    if (ActiveControl() != OKButton) {
        OKButton->setFocus(Qt::MouseFocusReason);
        if (ActiveControl() != OKButton) return;
    }
    EndModal(kModalOk);
}
void TDialogSet::CancelButtonClick() {
    EndModal(kModalCancel);
}

void TDialogSet::HelpButtonClick() {
    if (HelpCalls.showHelp) HelpCalls.showHelp(helpContext_);
}

void TDialogSet::SetCaption(std::string_view storedText) {
    setWindowTitle(ScreenToQString(FileToScreen(storedText)));
}

void TDialogSet::SetControlText(QWidget* control, std::string_view storedText) {
    const QString text = ScreenToQString(FileToScreen(storedText));
    if (auto* label = qobject_cast<QLabel*>(control)) {
        label->setText(text);
    } else if (auto* button = qobject_cast<QAbstractButton*>(control)) {
        button->setText(text);
    } else if (auto* group = qobject_cast<QGroupBox*>(control)) {
        group->setTitle(text);
    } else if (auto* edit = qobject_cast<QLineEdit*>(control)) {
        edit->setText(text);
    } else if (control) {
        control->setWindowTitle(text);
    }
}

std::string TDialogSet::GetControlText(QWidget* control) {
    QString text;
    if (auto* label = qobject_cast<QLabel*>(control)) {
        text = label->text();
    } else if (auto* button = qobject_cast<QAbstractButton*>(control)) {
        text = button->text();
    } else if (auto* group = qobject_cast<QGroupBox*>(control)) {
        text = group->title();
    } else if (auto* edit = qobject_cast<QLineEdit*>(control)) {
        text = edit->text();
    } else if (control) {
        text = control->windowTitle();
    }
    // The limit counts bytes of the converted text. Accelerator marks such as the & in a caption
    // are kept, and a null control gives an empty string.
    return QStringToScreen(text).substr(0, kMaxTextLength);
}

// ---------------------------------------------------------------- scaling

void TDialogSet::ApplyScale(double factor) {
    // Geometry and fonts are computed from the unscaled dialog each time, so
    // that undoing a step leaves no rounding behind.
    if (unscaled_.empty()) {
        // The snapshot is taken at the first scaling only. Widgets made later are not scaled, and
        // those in the map must outlive any further scaling.
        unscaled_[this] = {geometry(), font().pointSizeF(), true};
        for (QWidget* w : findChildren<QWidget*>()) {
            unscaled_[w] = {w->geometry(), w->font().pointSizeF(),
                            w->testAttribute(Qt::WA_SetFont)};
        }
    }
    // Adds a half and cuts off, which rounds sizes to the nearest pixel: 165 at 124 percent is
    // 204.6 and becomes 205.
    auto scaled = [factor](int v) { return static_cast<int>(v * factor + 0.5); };
    for (auto& [w, o] : unscaled_) {
        // Widgets without a font of their own inherit the scaled font of the dialog. A font set in
        // pixels reports a point size of -1 and is left alone.
        if (o.ownFont && o.pointSize > 0) {
            QFont f = w->font();
            f.setPointSizeF(o.pointSize * factor);
            w->setFont(f);
        }
        if (w == this) {
            resize(scaled(o.geometry.width()), scaled(o.geometry.height()));
        } else {
            w->setGeometry(scaled(o.geometry.x()), scaled(o.geometry.y()),
                           scaled(o.geometry.width()), scaled(o.geometry.height()));
        }
    }
}

void TDialogSet::ScaleDialog(TDialogSet& dialog, int percent) {
    if (percent == 100) return;
    // Building settles the field widths, which must be final before the snapshot is taken.
    dialog.EnsureBuilt();
    // A hidden dialog gets its resize event only when it shows: the buttons
    // take their places for its present size before they stop following.
    dialog.FollowAnchors();
    // ApplyScale places the buttons itself; if they still followed the edges, the resize would
    // move them a second time.
    dialog.FixAnchors();
    int step = percent;
    for (;;) {
        dialog.ApplyScale(step / 100.0);
        dialog.scale_ = step;
        const QWidget* main = MainWindowWidget;
        const bool fits = main == nullptr ||
                          (dialog.height() <= main->height() && dialog.width() <= main->width());
        // At 100 percent the loop ends even if the dialog is larger than the main window, so it
        // always has a last step.
        if (fits || step == 100) break;
        int next = 100;
        // The table must stay in ascending order, as the last match is taken as the next smaller
        // step: 172 falls to 160, then 124, then 100, and a percentage of 150 falls to 124.
        for (int s : kScaleSteps) {
            if (s < step) next = s;
        }
        dialog.ApplyScale(1.0);
        step = next;
    }
    // Runs once, after the final step, so descendants adjust to the size that stays.
    dialog.AfterScale();
}

}  // namespace kavlen
