/*
 * Connects Qt widgets to the bytes of dialog fields: SetData loads a control from its field and
 * GetData writes the user's choice back. Check box groups store a bit mask; radio groups, single
 * check boxes and plain combos a 16-bit number; editable combos a length byte with text; memos one
 * such text per line slot. Items must be set before SetData, or there is nothing to select. The
 * groups keep their enable mask and apply it again when items or data are set. TSlideBar holds no
 * field and only shows progress.
 */
#include "ui/dialogs/choice_controls.h"

#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QTextBlock>
#include <algorithm>
#include <cstring>

#include "base/text/code_page.h"
#include "ui/dialogs/dialog_set.h"
#include "ui/screen/screen_text.h"

namespace kavlen {

namespace {

constexpr int kRowHeight = 20;

// The ';'-separated pieces of a stored list, in the screen code page; a
// closing ';' makes no empty last item.
std::vector<std::string> SplitItems(std::string_view storedList) {
    std::vector<std::string> items;
    std::string screen = FileToScreen(storedList);
    std::size_t start = 0;
    // "A;B;" gives A and B, while "A;;B" keeps an empty item in the middle, so later items hold
    // their index. An empty list gives no items.
    while (start < screen.size()) {
        std::size_t end = screen.find(';', start);
        if (end == std::string::npos) end = screen.size();
        items.push_back(screen.substr(start, end - start));
        start = end + 1;
    }
    return items;
}

// The low byte comes first: the bytes 05 01 (hex) give 0x0105, which sets bits 0, 2 and 8. The
// loop starts at the highest byte so that each shift makes room for the next lower one.
std::uint32_t ReadMask(const std::uint8_t* field, int bytes) {
    std::uint32_t v = 0;
    for (int i = bytes - 1; i >= 0; --i) v = v << 8 | field[i];
    return v;
}

void WriteMask(std::uint8_t* field, int bytes, std::uint32_t value) {
    for (int i = 0; i < bytes; ++i) {
        field[i] = static_cast<std::uint8_t>(value & 0xFF);
        value >>= 8;
    }
}

// The result is 0 to 65535 and never negative, so callers need to check only the upper end.
std::uint16_t ReadWord(const std::uint8_t* field) {
    return static_cast<std::uint16_t>(field[0] | field[1] << 8);
}

void WriteWord(std::uint8_t* field, int value) {
    field[0] = static_cast<std::uint8_t>(value & 0xFF);
    field[1] = static_cast<std::uint8_t>((value >> 8) & 0xFF);
}

}  // namespace

// ---------------------------------------------------------------- TdvrCheckBoxes

TdvrCheckBoxes::TdvrCheckBoxes(QWidget* parent) : QGroupBox(parent) {}

void TdvrCheckBoxes::SetItemList(std::string_view captions) {
    SetItemListAt(kRowHeight, captions);
}

// Adds to the boxes already there, so a further call continues the bit numbers and can place its
// block lower down. Box widths follow the group's width at the time of the call.
void TdvrCheckBoxes::SetItemListAt(int top, std::string_view captions) {
    int y = top;
    // Starting one row above top keeps the height right for an empty list. Three items from top 20
    // stand at 20, 40 and 60 and give a height of 60 + 20 + 7 = 87.
    int last = top - kRowHeight;
    for (const std::string& caption : SplitItems(captions)) {
        auto* box = new QCheckBox(ScreenToQString(caption), this);
        box->setGeometry(12, y, std::max(width() - 14 - 12 - 1, 10), kRowHeight - 3);
        // A child added to a parent that is already visible stays hidden until it is shown.
        box->show();
        boxes_.push_back(box);
        BoxAdded(box);
        last = y;
        y += kRowHeight;
    }
    resize(width(), last + kRowHeight + 7);
    // New boxes start enabled, so the kept mask has to be applied to them.
    SetEnableMask(enableMask_);
}

// Changes texts only: surplus captions are ignored, and boxes without a new caption keep the old
// one.
void TdvrCheckBoxes::SetCaptions(std::string_view captions) {
    std::vector<std::string> items = SplitItems(captions);
    for (std::size_t i = 0; i < items.size() && i < boxes_.size(); ++i)
        boxes_[i]->setText(ScreenToQString(items[i]));
}

void TdvrCheckBoxes::SetEnableMask(std::uint32_t mask) {
    enableMask_ = mask;
    for (std::size_t i = 0; i < boxes_.size(); ++i) {
        // The test for 32 comes first because shifting a 32-bit mask by 32 or more is undefined;
        // boxes past that are disabled.
        boxes_[i]->setEnabled(i < 32 && (mask >> i & 1u) != 0);
    }
}

void TdvrCheckBoxes::EnableBits(std::uint32_t bits, bool on) {
    // With mask 7, switching bit value 2 off gives 5, so only the second box changes.
    SetEnableMask(on ? enableMask_ | bits : enableMask_ & ~bits);
}

void TdvrCheckBoxes::SetData(const std::uint8_t* field) {
    const std::uint32_t value = ReadMask(field, DataSize());
    for (std::size_t i = 0; i < boxes_.size(); ++i)
        boxes_[i]->setChecked(i < 32 && (value >> i & 1u) != 0);
    SetEnableMask(enableMask_);
}

// Disabled boxes count too if they are checked. Boxes beyond the field's bits are left out, and
// field bits without a box are written as 0. Boxes 0 and 2 checked give 5.
void TdvrCheckBoxes::GetData(std::uint8_t* field) {
    const std::size_t bits = static_cast<std::size_t>(DataSize()) * 8;
    std::uint32_t value = 0;
    for (std::size_t i = 0; i < boxes_.size() && i < bits; ++i) {
        if (boxes_[i]->isChecked()) value |= 1u << i;
    }
    WriteMask(field, DataSize(), value);
}

TCheckBoxes::TCheckBoxes(QWidget* parent) : TdvrCheckBoxes(parent), InputControl(this) {
    // The single boxes take the focus, never the frame around them.
    setFocusPolicy(Qt::NoFocus);
}

void TCheckBoxes::BoxAdded(QCheckBox* box) {
    FilterMouseOf(box);
    // Boxes may be added after SetTabStop, so a new one takes over the current setting.
    box->setFocusPolicy(TabStop() ? Qt::StrongFocus : Qt::NoFocus);
}

void TCheckBoxes::SetTabStop(bool on) {
    InputControl::SetTabStop(on);
    // The frame is put back to no focus after the base call, and the setting goes to the boxes
    // instead.
    setFocusPolicy(Qt::NoFocus);
    for (QCheckBox* box : Boxes()) box->setFocusPolicy(on ? Qt::StrongFocus : Qt::NoFocus);
}

// Every enabled box is a stop of its own, unlike a radio group, which offers one for the whole
// group.
std::vector<QWidget*> TCheckBoxes::FocusStops() {
    std::vector<QWidget*> stops;
    for (QCheckBox* box : Boxes()) {
        if (box->isEnabled()) stops.push_back(box);
    }
    return stops;
}

// ---------------------------------------------------------------- TRadioButtons

TRadioButtons::TRadioButtons(QWidget* parent) : QGroupBox(parent), InputControl(this) {
    setFocusPolicy(Qt::NoFocus);
    FilterMouseOf(this);
}

// Replaces all buttons, so pointers to the old ones become invalid and no item is selected until
// SetItemIndex or SetData runs.
void TRadioButtons::SetItems(const std::vector<std::string>& screenItems) {
    for (QRadioButton* b : buttons_) delete b;
    buttons_.clear();
    for (const std::string& item : screenItems) {
        auto* button = new QRadioButton(ScreenToQString(item), this);
        button->setFocusPolicy(Qt::StrongFocus);
        FilterMouseOf(button);
        button->show();
        buttons_.push_back(button);
    }
    const int count = static_cast<int>(buttons_.size());
    // Rounds up: 5 items in 2 columns need 3 rows, which makes the height 3 * 20 + 27 = 87.
    const int rows = count / columns_ + (count % columns_ != 0 ? 1 : 0);
    resize(width(), rows * kRowHeight + 27);
    PlaceButtons();
    SetEnableMask(enableMask_);
}

void TRadioButtons::SetItemList(std::string_view items) {
    SetItems(SplitItems(items));
}

void TRadioButtons::SetDriveItems(int n) {
    std::vector<std::string> items;
    for (int i = 0; i < n && i < 26; ++i)
        items.push_back(std::string(1, static_cast<char>('A' + i)) + ":");
    // The columns must be set before SetItems, which derives the height from them: 20 drives take
    // 10 rows instead of 20.
    if (n > 16) {
        columns_ = 2;
        resize(width() + 30, height());
    }
    SetItems(items);
}

void TRadioButtons::SetColumns(int columns) {
    // At least one column, since the row count divides by it. The height is not changed here, so
    // call this before SetItems if the height is to follow.
    columns_ = std::max(columns, 1);
    PlaceButtons();
}

void TRadioButtons::PlaceButtons() {
    const int count = static_cast<int>(buttons_.size());
    const int rows = std::max(count / columns_ + (count % columns_ != 0 ? 1 : 0), 1);
    const int columnWidth = std::max((width() - 16) / columns_, 10);
    for (int i = 0; i < count; ++i) {
        // Fills column by column. With 5 items in 2 columns there are 3 rows, so item 3 starts the
        // second column; at a width of 200 it stands at x = 8 + 92 = 100.
        const int column = i / rows;
        const int row = i % rows;
        buttons_[static_cast<std::size_t>(i)]->setGeometry(
            8 + column * columnWidth, 18 + row * kRowHeight, columnWidth - 4, kRowHeight - 2);
    }
}

void TRadioButtons::SetEnableMask(std::uint32_t mask) {
    enableMask_ = mask;
    for (std::size_t i = 0; i < buttons_.size(); ++i)
        buttons_[i]->setEnabled(i < 32 && (mask >> i & 1u) != 0);
}

void TRadioButtons::EnableBits(std::uint32_t bits, bool on) {
    SetEnableMask(on ? enableMask_ | bits : enableMask_ & ~bits);
}

// Returns -1 when nothing is selected; GetData turns that into 0.
int TRadioButtons::ItemIndex() const {
    for (std::size_t i = 0; i < buttons_.size(); ++i) {
        if (buttons_[i]->isChecked()) return static_cast<int>(i);
    }
    return -1;
}

void TRadioButtons::SetItemIndex(int index) {
    if (index >= 0 && index < Count()) {
        buttons_[static_cast<std::size_t>(index)]->setChecked(true);
        return;
    }
    // An exclusive group refuses to uncheck its checked button, so exclusivity is lifted for the
    // moment of clearing.
    for (QRadioButton* b : buttons_) {
        b->setAutoExclusive(false);
        b->setChecked(false);
        b->setAutoExclusive(true);
    }
}

void TRadioButtons::SetData(const std::uint8_t* field) {
    // A number past the last item clears the selection. If the user then picks nothing, GetData
    // stores 0, not the old number.
    SetItemIndex(ReadWord(field));
    SetEnableMask(enableMask_);
}

void TRadioButtons::GetData(std::uint8_t* field) {
    WriteWord(field, std::max(ItemIndex(), 0));
}

void TRadioButtons::Disable() {
    SetTabStop(false);
    // SetTabStop may give the frame a focus policy, and the frame must stay out of the tab order.
    setFocusPolicy(Qt::NoFocus);
    setEnabled(false);
}

void TRadioButtons::Enable() {
    SetTabStop(true);
    setFocusPolicy(Qt::NoFocus);
    setEnabled(true);
}

// Tab stops once per group: at the selected button if it is enabled, otherwise at the first
// enabled one. With all buttons disabled there is no stop.
std::vector<QWidget*> TRadioButtons::FocusStops() {
    const int index = ItemIndex();
    if (index >= 0 && buttons_[static_cast<std::size_t>(index)]->isEnabled()) {
        return {buttons_[static_cast<std::size_t>(index)]};
    }
    for (QRadioButton* b : buttons_) {
        if (b->isEnabled()) return {b};
    }
    return {};
}

// ---------------------------------------------------------------- TOneCheckBox

TOneCheckBox::TOneCheckBox(QWidget* parent) : QCheckBox(parent), InputControl(this) {
    setFocusPolicy(Qt::StrongFocus);
}

void TOneCheckBox::SetData(const std::uint8_t* field) {
    // Only 1 counts as checked. Any other number shows an empty box and is stored as 0 by GetData.
    setChecked(ReadWord(field) == 1);
}

void TOneCheckBox::GetData(std::uint8_t* field) {
    WriteWord(field, isChecked() ? 1 : 0);
}

// ---------------------------------------------------------------- TInpCombo

TInpCombo::TInpCombo(QWidget* parent) : QComboBox(parent), InputControl(this) {
    setFocusPolicy(Qt::StrongFocus);
    FilterMouseOf(this);
}

void TInpCombo::SetItemList(std::string_view items) {
    clear();
    for (const std::string& item : SplitItems(items)) addItem(ScreenToQString(item));
}

void TInpCombo::SetMyLabel(QLabel* label) {
    myLabel_ = label;
    // The colour is kept so that focusOutEvent can undo the white background.
    if (label) labelColour_ = label->palette().color(QPalette::Window);
    PlaceLabel();
}

void TInpCombo::SetAlignLabel(TAlignLabel align) {
    alignLabel_ = align;
    PlaceLabel();
}

void TInpCombo::PlaceLabel() {
    PlaceCaptionLabel(this, myLabel_, alignLabel_);
}

void TInpCombo::SetData(const std::uint8_t* field) {
    const int index = ReadWord(field);
    // An index past the list shows no choice, and GetData stores that as 0.
    setCurrentIndex(index < count() ? index : -1);
}

void TInpCombo::GetData(std::uint8_t* field) {
    WriteWord(field, std::max(currentIndex(), 0));
}

void TInpCombo::Disable() {
    SetTabStop(false);
    setEnabled(false);
}

void TInpCombo::Enable() {
    SetTabStop(true);
    setEnabled(true);
}

// A choice that is taken off the form takes its caption with it, so that
// the caption does not stand alone on a row another field may take.
void TInpCombo::ShowItem() {
    Enable();
    show();
    if (myLabel_) myLabel_->show();
}

void TInpCombo::EraseItem() {
    // Disabling also takes the tab stop away, so a hidden combo cannot be reached by keyboard.
    Disable();
    hide();
    if (myLabel_) myLabel_->hide();
}

void TInpCombo::HideItem() {
    EraseItem();
}

void TInpCombo::focusInEvent(QFocusEvent* event) {
    QComboBox::focusInEvent(event);
    // Opening the list or switching windows is not a real entry into the field. The same test in
    // focusOutEvent keeps those cases from starting the leave check.
    if (event->reason() == Qt::ActiveWindowFocusReason || event->reason() == Qt::PopupFocusReason)
        return;
    if (myLabel_) {
        // Read again at each entry, because the label may have changed its colour since
        // SetMyLabel.
        labelColour_ = myLabel_->palette().color(QPalette::Window);
        SetLabelBackground(myLabel_, Qt::white);
    }
}

void TInpCombo::focusOutEvent(QFocusEvent* event) {
    QComboBox::focusOutEvent(event);
    if (event->reason() == Qt::ActiveWindowFocusReason || event->reason() == Qt::PopupFocusReason)
        return;
    if (myLabel_) SetLabelBackground(myLabel_, labelColour_);
    TEParent* form = OwnerForm();
    // InExitCheck stops nested checks: CanLeave and setFocus can move the focus and bring further
    // focus events. The flag is therefore cleared only after the focus has been put back.
    if (!InEditDialog || !form || form->InExitCheck || form->ActiveControl() == nullptr) return;
    form->InExitCheck = true;
    bool forward = false;
    if (!form->CanLeave(this, forward)) setFocus(Qt::OtherFocusReason);
    form->InExitCheck = false;
}

void TInpCombo::keyPressEvent(QKeyEvent* event) {
    // QComboBox would change the choice on these keys. The event stays accepted, so the parent
    // does not get it either.
    if (event->key() == Qt::Key_Up || event->key() == Qt::Key_Down) return;
    QComboBox::keyPressEvent(event);
}

TInpComboS::TInpComboS(QWidget* parent) : TInpCombo(parent) {
    // Needed for lineEdit() to exist, on which SetSizeInChars sets the limit.
    setEditable(true);
}

void TInpComboS::SetSizeInChars(int n) {
    // 255 is the most a single length byte can hold.
    sizeInChars_ = std::clamp(n, 0, 255);
    if (lineEdit()) lineEdit()->setMaxLength(std::max(sizeInChars_, 1));
}

void TInpComboS::SetData(const std::uint8_t* field) {
    // A stored length above the control's size is cut, so no byte past the text area is read.
    const std::size_t n = std::min<std::size_t>(field[0], static_cast<std::size_t>(sizeInChars_));
    setEditText(ScreenToQString(std::string_view(reinterpret_cast<const char*>(field + 1), n)));
}

// The field needs room for the size plus one byte. With "ABC" the length 3 and three characters
// are written, and the bytes behind them keep their old content.
void TInpComboS::GetData(std::uint8_t* field) {
    std::string text = QStringToScreen(currentText());
    if (text.size() > static_cast<std::size_t>(sizeInChars_))
        text.resize(static_cast<std::size_t>(sizeInChars_));
    field[0] = static_cast<std::uint8_t>(text.size());
    std::memcpy(field + 1, text.data(), text.size());
}

// ---------------------------------------------------------------- TdvrMemo

TdvrMemo::TdvrMemo(QWidget* parent) : QPlainTextEdit(parent) {
    QFont font(QStringLiteral("Courier"), 10);
    font.setStyleHint(QFont::TypeWriter);
    setFont(font);
    // Without wrapping each text block is one visible line, which lets the line limit count
    // blocks.
    setLineWrapMode(QPlainTextEdit::NoWrap);
    setTabChangesFocus(true);
    connect(this, &QPlainTextEdit::textChanged, this, &TdvrMemo::LimitLines);
}

std::vector<std::string> TdvrMemo::Lines() const {
    std::vector<std::string> lines;
    for (QTextBlock b = document()->begin(); b.isValid(); b = b.next())
        lines.push_back(QStringToScreen(b.text()));
    // An empty document still has one empty block, which is reported as no lines.
    if (lines.size() == 1 && lines[0].empty()) lines.clear();
    return lines;
}

// Runs after each text change. Within the limit the text and caret are remembered; above it the
// remembered ones are put back, which also covers pasted text that never passes keyPressEvent.
void TdvrMemo::LimitLines() {
    if (loading_ || lineCount_ <= 0) return;
    if (document()->blockCount() > lineCount_) {
        // setPlainText would otherwise emit textChanged and call this method again.
        const QSignalBlocker block(this);
        setPlainText(lastGood_);
        QTextCursor c = textCursor();
        c.setPosition(std::min(lastCursor_, static_cast<int>(lastGood_.size())));
        setTextCursor(c);
        return;
    }
    lastGood_ = toPlainText();
    lastCursor_ = textCursor().position();
    // The change is kept: nothing is left to undo.
    setUndoRedoEnabled(false);
    setUndoRedoEnabled(true);
}

void TdvrMemo::keyPressEvent(QKeyEvent* event) {
    if (ReadOnlyMemo) return;
    if (lineCount_ > 0) {
        const QTextCursor c = textCursor();
        const int line = c.blockNumber();
        // Line numbers start at 0, so with a limit of 3 the last allowed line is 2.
        const bool lastAllowed = line >= lineCount_ - 1;
        const int key = event->key();
        // Return on the last line of a full memo goes to the OK button, and the caret returns to
        // the start. On an earlier line of a full memo Return passes through, and LimitLines
        // rejects the extra line.
        if ((key == Qt::Key_Return || key == Qt::Key_Enter) &&
            document()->blockCount() == lineCount_ && line == lineCount_ - 1) {
            if (QWidget* ok = window()->findChild<QWidget*>(QStringLiteral("OKButton")))
                ok->setFocus(Qt::TabFocusReason);
            QTextCursor start = textCursor();
            start.movePosition(QTextCursor::Start);
            setTextCursor(start);
            return;
        }
        if (key == Qt::Key_Right && lastAllowed && c.atBlockEnd()) return;
        if (key == Qt::Key_Down && lastAllowed) return;
    }
    QPlainTextEdit::keyPressEvent(event);
}

TInpMemo::TInpMemo(QWidget* parent) : TdvrMemo(parent), InputControl(this) {
    // Keeps LimitLines idle until the first SetData has finished.
    loading_ = true;
    setFocusPolicy(Qt::StrongFocus);
    // In a scroll area the viewport receives the mouse events, not the widget itself.
    FilterMouseOf(viewport());
}

void TInpMemo::SetTabStop(bool on) {
    InputControl::SetTabStop(on);
    // Without a tab stop the memo is read-only, and keyPressEvent then drops its keys.
    ReadOnlyMemo = !on;
}

void TInpMemo::SetData(const std::uint8_t* field) {
    loading_ = true;
    const int width = LineWidth();
    std::vector<std::string> lines;
    for (int i = 0; i < LineCount(); ++i) {
        // Each slot is a length byte and LineWidth characters. With a width of 40 a slot takes 41
        // bytes, so the third line starts at byte 82.
        const std::uint8_t* slot =
            field + static_cast<std::size_t>(i) * static_cast<std::size_t>(width + 1);
        const std::size_t n = std::min<std::size_t>(slot[0], static_cast<std::size_t>(width));
        lines.push_back(
            InputToScreen(std::string_view(reinterpret_cast<const char*>(slot + 1), n)));
    }
    // Blank lines at the end are dropped so the user can add lines there; blank lines between
    // texts stay.
    while (!lines.empty() && lines.back().find_first_not_of(' ') == std::string::npos)
        lines.pop_back();
    QStringList text;
    for (const std::string& line : lines) text << ScreenToQString(line);
    setPlainText(text.join(QLatin1Char('\n')));
    QTextCursor c = textCursor();
    c.movePosition(QTextCursor::Start);
    setTextCursor(c);
    // Cleared last, because setPlainText above still triggers LimitLines.
    loading_ = false;
}

void TInpMemo::GetData(std::uint8_t* field) {
    const int width = LineWidth();
    // Clearing first gives unused slots the length 0 and removes remains of longer old lines.
    std::memset(field, 0, DataSize());
    const std::vector<std::string> lines = Lines();
    for (std::size_t i = 0; i < lines.size() && i < static_cast<std::size_t>(LineCount()); ++i) {
        // A line longer than the slot keeps its first LineWidth characters.
        const std::string line = ScreenToInput(lines[i]);
        // Measured after the conversion, so the length byte counts stored characters.
        const std::size_t n = std::min<std::size_t>(line.size(), static_cast<std::size_t>(width));
        std::uint8_t* slot = field + i * static_cast<std::size_t>(width + 1);
        slot[0] = static_cast<std::uint8_t>(n);
        std::memcpy(slot + 1, line.data(), n);
    }
}

// ---------------------------------------------------------------- TSlideBar

TSlideBar::TSlideBar(QWidget* parent) : QGroupBox(parent) {
    resize(width(), 40);
    Bar = new QProgressBar(this);
    Bar->setGeometry(8, 16, std::max(width() - 16, 10), 16);
    Bar->setTextVisible(false);
}

void TSlideBar::SetLow(int low) {
    if (Bar) Bar->setMinimum(low);
}

void TSlideBar::SetHigh(int high) {
    if (Bar) Bar->setMaximum(high);
}

// QProgressBar ignores a position outside its range, so set the limits first.
void TSlideBar::SetPos(int pos) {
    if (Bar) Bar->setValue(pos);
}

void TSlideBar::SetTitle(std::string_view storedText) {
    setTitle(ScreenToQString(FileToScreen(storedText)));
    // Paints at once, so the new title appears even while long work keeps the event loop waiting.
    repaint();
}

std::string TSlideBar::GetTitle() const {
    return QStringToScreen(title());
}

// The position is not set here; the caller does that with SetPos.
void TSlideBar::Init(int low, int high, std::string_view storedTitle) {
    SetLow(low);
    SetHigh(high);
    SetTitle(storedTitle);
}

}  // namespace kavlen
