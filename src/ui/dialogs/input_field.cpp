/*
 * Turns the bytes of a dialog record into text the user can edit and back again, with the item
 * type choosing the coding, the allowed characters and the checks. SetData decodes the bytes into
 * SavedText and shows them through ShowText and Normalize; keys and pasted text go through
 * TypeText; GetData normalizes once more and encodes. Losing the focus leads to LeaveCheck, which
 * runs ValidateField and takes the focus back when the value is refused. Type, decimals and
 * maximum length have to be set before the first SetData, because they decide how the bytes are
 * read. The display states and the look-up list work on the same text, and CalculatorKey is shared
 * by all fields.
 */
#include "ui/dialogs/input_field.h"

#include <QApplication>
#include <QClipboard>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QPainter>
#include <algorithm>
#include <charconv>
#include <cstring>

#include "base/lookup_collection.h"
#include "base/messages/message_box.h"
#include "base/messages/ui_language.h"
#include "base/numbers/date_num.h"
#include "base/numbers/real48.h"
#include "base/text/code_page.h"
#include "base/text/code_page_literal.h"
#include "base/text/text_routines.h"
#include "ui/dialogs/calculator.h"
#include "ui/dialogs/dialog_set.h"
#include "ui/dialogs/lookup_window.h"
#include "ui/screen/screen_text.h"

namespace kavlen {

// Set to 0 when a real-number field is entered, and put back by LeaveCheck and by the destructor.
std::uint16_t CalculatorKey = kCalculatorKeyF11;
QColor NoteColor = QColor(0, 84, 227);  // the active caption's colour
// Written by the F4 handling just before the look-up runs, so it tells whether Ctrl was down for
// the latest F4.
bool LookupCtrlPressed = false;
// Lookup calls through this table, so the window can be replaced. An empty runLookupWindow counts
// as nothing picked, and the lookupPick hook may stay unset.
InputFieldCallTable InputFieldCalls{
    .runLookupWindow = RunLookupWin,
};

namespace {

constexpr int kFieldHeight = 22;
// DisableAsText moves the field down by this many pixels and ShowItem moves it up by the same
// amount, so both must use the one constant.
constexpr int kAsTextShift = 3;

// The widths in ClientWidthFor are a fixed number of pixels per character, which holds only for a
// fixed-pitch font; the style hint steers Qt to a similar font when the named one is absent.
QFont FixedPitchFont(int pointSize) {
    QFont font(QStringLiteral("Courier New"), pointSize);
    font.setStyleHint(QFont::TypeWriter);
    font.setFixedPitch(true);
    return font;
}

// Builds the value from the highest byte down and does not extend the sign: the two bytes FF FF
// give 65535, and the caller must narrow the result to get -1.
std::int64_t ReadLE(const std::uint8_t* p, int bytes) {
    std::uint64_t v = 0;
    for (int i = bytes - 1; i >= 0; --i) v = v << 8 | p[i];
    return static_cast<std::int64_t>(v);
}

// Only the low bytes are kept and anything above them is dropped without a sign. The value -2 in
// two bytes is written as FE FF.
void WriteLE(std::uint8_t* p, int bytes, std::int64_t value) {
    auto v = static_cast<std::uint64_t>(value);
    for (int i = 0; i < bytes; ++i) {
        p[i] = static_cast<std::uint8_t>(v & 0xFF);
        v >>= 8;
    }
}

// A signed integer of optional sign and digits; false for anything else or
// a value beyond 64 bits. The empty text reads as 0.
bool ParseInteger(std::string_view text, std::int64_t& value) {
    // Cleared first, so refused text leaves 0 behind; GetData ignores the result and relies on
    // that.
    value = 0;
    if (text.empty()) return true;
    std::size_t i = 0;
    bool negative = false;
    if (text[0] == '+' || text[0] == '-') {
        negative = text[0] == '-';
        i = 1;
    }
    // A sign with no digit after it is not a number.
    if (i == text.size()) return false;
    std::uint64_t v = 0;
    for (; i < text.size(); ++i) {
        if (text[i] < '0' || text[i] > '9') return false;
        // Stops before the multiplication could wrap around. The bound lies above INT64_MAX / 10,
        // so no value that the later check would accept is lost here.
        if (v > (UINT64_MAX - 9) / 10) return false;
        v = v * 10 + static_cast<unsigned>(text[i] - '0');
    }
    // The magnitude is held to INT64_MAX, so the negation below cannot overflow.
    if (v > static_cast<std::uint64_t>(INT64_MAX)) return false;
    value = negative ? -static_cast<std::int64_t>(v) : static_cast<std::int64_t>(v);
    return true;
}

std::string TrimLeft(std::string_view text, char c = ' ') {
    std::size_t i = 0;
    while (i < text.size() && text[i] == c) ++i;
    return std::string(text.substr(i));
}

std::string TrimRight(std::string_view text) {
    std::size_t n = text.size();
    while (n > 0 && text[n - 1] == ' ') --n;
    return std::string(text.substr(0, n));
}

bool IsScaledNumber(TTypItem t) {
    // Depends on the order of the enumerators: a type inserted between ioByte and ioShortint would
    // become a scaled number here and in IsNumber.
    return t >= ioByte && t <= ioShortint;
}
bool IsNumber(TTypItem t) {
    return IsScaledNumber(t) || t == ioLongWord;
}

// Client width in pixels at 96 dpi of n characters in the font size; -1
// for sizes without a rule.
int ClientWidthFor(int pointSize, int n) {
    // At 10 points, 8 characters give 8 * 8 + 4 = 68 pixels. For a size not listed, the -1 makes
    // UpdateWidth leave the width as it is.
    switch (pointSize) {
        case 13:
            return 11 * n + 6;
        case 12:
            return 10 * n + 5;
        case 11:
            return 9 * n + 4;
        case 10:
            return 8 * n + 4;
        case 8:
            return 7 * n + 3;
        default:
            return -1;
    }
}

int ScaleToScreen(const QWidget* widget, int pixels) {
    // Multiplies before dividing so that the fraction is lost only once: 68 pixels at 120 dpi
    // become 68 * 120 / 96 = 85.
    return pixels * widget->logicalDpiX() / 96;
}

}  // namespace

void ShowInputError(int code, std::string_view value) {
    std::string_view czech;
    switch (code) {
        case kInputNotConfirmed:
            czech = "Pořízení nové hodnoty nutno ukončit klávesou ENTER!"_win;
            break;
        case kInputBadNumber:
            czech = "Špatný tvar čísla"_win;
            break;
        case kInputBelowMin:
            czech = "Min. povolená hodnota je"_win;
            break;
        case kInputAboveMax:
            czech = "Max. povolená hodnota je"_win;
            break;
        case kInputBadDate:
            czech = "Neexistující datum!"_win;
            break;
        default:
            break;
    }
    // The date text has no library text of its own.
    std::string text = code == kInputBadDate ? std::string(czech) : GetLibText(9, code, czech);
    // The value follows the message after one space, as in "Max. povolená hodnota je 255"; callers
    // with no value to name pass an empty text.
    text += ' ';
    text += value;
    ShowErrorBoxRaw(text);
}

// ---------------------------------------------------------------- TNote

TNote::TNote(QWidget* parent) : QLabel(parent) {
    setFont(FixedPitchFont(10));
}

// Takes text in the stored coding, not the screen coding. NoteColor is read on each call, so a
// changed colour shows from the next SetNote on.
void TNote::SetNote(std::string_view storedText) {
    QPalette p = palette();
    p.setColor(QPalette::WindowText, NoteColor);
    setPalette(p);
    setText(ScreenToQString(FileToScreen(storedText)));
}

void TNote::UpdateNote(TInpStr& field) {
    // The callback decides what the note says about the field; without one the note keeps its
    // text.
    if (UpdateProc) UpdateProc(field, *this, window());
}

TNewLabel::TNewLabel(QWidget* parent) : QLabel(parent) {
    setFont(FixedPitchFont(10));
}

void TNewLabel::SetNewLabelText(std::string_view storedText) {
    setText(ScreenToQString(FileToScreen(storedText)));
}

// ---------------------------------------------------------------- TLabelButton

TLabelButton::TLabelButton(QWidget* parent) : QWidget(parent) {}

TLabelButton* TLabelButton::CreateFor(QWidget* control, std::function<void()> onPress) {
    auto* button = new TLabelButton(control->parentWidget());
    // Three pixels larger on each side leave room for the focus frame; paintEvent starts the text
    // at (3, 3), so it stays exactly where the label had it.
    button->setGeometry(control->geometry().adjusted(-3, -3, 3, 3));
    if (auto* label = qobject_cast<QLabel*>(control)) button->text_ = label->text();
    button->setFont(control->font());
    button->setPalette(control->palette());
    // Has to be read before the control is hidden below. Asking relative to the parent gives the
    // control's own state even while the dialog itself is not yet on the screen.
    button->setVisible(control->isVisibleTo(control->parentWidget()));
    button->onPress_ = std::move(onPress);
    control->hide();
    return button;
}

void TLabelButton::SetFocusFrame(bool on) {
    focusFrame_ = on;
    update();
}

void TLabelButton::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    // Light lines at the top and left and dark ones at the bottom and right make the button look
    // raised.
    if (focusFrame_) {
        painter.setPen(palette().color(QPalette::Light));
        painter.drawLine(0, 0, width() - 1, 0);
        painter.drawLine(0, 0, 0, height() - 1);
        painter.setPen(palette().color(QPalette::Dark));
        painter.drawLine(width() - 1, 0, width() - 1, height() - 1);
        painter.drawLine(0, height() - 1, width() - 1, height() - 1);
    }
    painter.setPen(palette().color(QPalette::WindowText));
    painter.drawText(QRect(3, 3, width() - 3, height() - 3), Qt::AlignLeft | Qt::AlignTop, text_);
}

void TLabelButton::mousePressEvent(QMouseEvent* event) {
    // Acts on the press itself, without waiting for the release.
    if (event->button() == Qt::LeftButton && onPress_) onPress_();
}

// ---------------------------------------------------------------- TInpStr

TInpStr::TInpStr(QWidget* parent) : QLineEdit(parent), InputControl(this) {
    setFont(FixedPitchFont(10));
    resize(width(), kFieldHeight);
    // The colours of the fresh palette are kept because ApplyLook overwrites the palette and takes
    // the normal look back from these members.
    TextColor = palette().color(QPalette::Text);
    NormalColor = palette().color(QPalette::Base);
    LabelColor = NormalColor;
    setFocusPolicy(Qt::StrongFocus);
    setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    SetupCharSet();
    FilterMouseOf(this);
}

TInpStr::~TInpStr() {
    // A real-number field can be destroyed while it has the focus, and then no LeaveCheck would
    // restore the key.
    CalculatorKey = kCalculatorKeyF11;
    lookupColl_.reset();
    // Called with 1 while the members still exist, but after the look-up collection has been
    // released.
    if (FieldProc) FieldProc(*this, 1);
}

void TInpStr::SetMaxLength(int n) {
    maxLength_ = std::clamp(n, 0, kMaxTextLength);
    // The line edit gets a limit of at least 1, while maxLength_ may stay 0, the state that
    // SetData reports as a missing setting.
    QLineEdit::setMaxLength(std::max(maxLength_, 1));
}

void TInpStr::SetSizeInChars(int n) {
    sizeInChars_ = std::clamp(n, 0, kMaxTextLength);
    // The size also sets the maximum length, so a field that should hold more or fewer characters
    // than it shows needs SetMaxLength after this call.
    SetMaxLength(sizeInChars_);
    UpdateWidth();
}

void TInpStr::UpdateWidth() {
    int client = ClientWidthFor(font().pointSize(), sizeInChars_);
    if (client >= 0) resize(ScaleToScreen(this, client) + 4, height());
    // right_ is the wanted right edge in pixels at 96 dpi, and 0 turns it off. With right_ at 300
    // and a width of 88 the field moves to x = 212; a field as wide as that or wider stays where
    // it is.
    if (right_ > 0 && width() < ScaleToScreen(this, right_))
        move(ScaleToScreen(this, right_) - width(), y());
    PlaceLabels();
}

void TInpStr::SetWidthInChars(int n) {
    // Taken before the resize, which changes the width and may move the field; the move below then
    // keeps this edge in place.
    const int rightEdge = x() + width();
    SetSizeInChars(n);
    move(rightEdge - width(), y());
    std::string text = ScreenText();
    if (IsNumberType()) {
        text = static_cast<int>(text.size()) > n
                   ? text.substr(text.size() - static_cast<std::size_t>(n))
                   : PadLeftCh(text, n, ' ');
        SetScreenText(text);
    } else {
        Normalize();
    }
}

void TInpStr::SetAlignment(Qt::Alignment alignment) {
    // Types other than text are right-aligned whatever the caller asks for.
    if (typItem_ != ioString) alignment = Qt::AlignRight;
    setAlignment((alignment & Qt::AlignHorizontal_Mask) | Qt::AlignVCenter);
}

void TInpStr::SetTypItem(TTypItem type) {
    typItem_ = type;
    if (type != ioString) setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    // Fifteen characters make a record field of (15 + 2) / 2 + 1 = 9 bytes, see DataSize.
    if (type == ioPackNum) SetSizeInChars(15);
    SetupCharSet();
}

void TInpStr::SetRealDP(int decimals) {
    // For a date field the same member holds the date format code instead of a number of decimals;
    // SetTypDate stores it.
    realDP_ = std::clamp(decimals, 0, 255);
    SetupCharSet();
}

void TInpStr::SetTypDate(TTypDate format) {
    // Does nothing until the type is ioDate, so SetTypItem has to come first. The set of allowed
    // characters is not rebuilt here because for dates it does not depend on the format.
    if (typItem_ != ioDate) return;
    typDate_ = format;
    switch (format) {
        case daDDMM:
            realDP_ = kDateDayMonth;
            SetSizeInChars(5);
            break;
        case daDDMMYY:
            realDP_ = kDateShort;
            SetSizeInChars(8);
            break;
        case daMMYY:
            realDP_ = kDateMonthShort;
            SetSizeInChars(5);
            break;
        case daMMYYYY:
            realDP_ = kDateMonthLong;
            SetSizeInChars(7);
            break;
        case daDDMMYYYY:
        case daNone:
            realDP_ = kDateLong;
            SetSizeInChars(10);
            break;
    }
}

void TInpStr::SetMyLabel(QLabel* label) {
    myLabel_ = label;
    // The label's present background is remembered so that LeaveCheck can put it back after
    // focusInEvent has made it white. Attach the label while it still has its resting colour.
    if (label) LabelColor = label->palette().color(QPalette::Window);
    PlaceLabels();
}

void TInpStr::SetAlignLabel(TAlignLabel align) {
    alignLabel_ = align;
    PlaceLabels();
}

void TInpStr::SetRight(int right) {
    right_ = right;
    UpdateWidth();
}

void TInpStr::SetLookupNote(TNote* note) {
    lookupNote_ = note;
    PlaceLabels();
}

void TInpStr::SetNumString(bool on) {
    numString_ = on;
    SetupCharSet();
}

void TInpStr::SetLeadingZeroes(bool on) {
    leadingZeroes_ = on;
    // Normalize pads with LeftPadChar, so this switch changes both the flag and the character.
    LeftPadChar = on ? '0' : ' ';
}

void PlaceCaptionLabel(const QWidget* control, QLabel* label, TAlignLabel align) {
    if (!label) return;
    // Beside the field only the height is set and the caller's x stays. Above it, the label ends
    // two pixels over the field: y 40 and a label 16 high give 40 - 16 - 2 = 22.
    if (align == OnLeft) {
        label->move(label->x(), control->y() + 4);
    } else if (align == OnTop) {
        label->move(control->x() + 2, control->y() - label->height() - 2);
    }
}

void SetLabelBackground(QLabel* label, const QColor& colour) {
    QPalette p = label->palette();
    p.setColor(QPalette::Window, colour);
    label->setPalette(p);
    // A label does not paint its Window colour by itself; without this the new background would
    // not show.
    label->setAutoFillBackground(true);
}

void TInpStr::PlaceLabels() {
    PlaceCaptionLabel(this, myLabel_, alignLabel_);
    auto placeNote = [this](TNote* note) {
        // Notes marked alNed keep their place; the others follow the field's line but keep their
        // own x.
        if (note && note->AutoAlign != alNed) note->move(note->x(), y() + 4);
    };
    placeNote(lookupNote_);
    for (TNote* note : notes_) placeNote(note);
}

// Builds the set of characters TypeText accepts from the type, the decimals and the digits-only
// switch. The setters of these three call it again, so the set follows them.
void TInpStr::SetupCharSet() {
    allowed_.reset();
    allowed_.set(8);
    if (typItem_ == ioString) {
        if (numString_) {
            for (int c = '0'; c <= '9'; ++c) allowed_.set(c);
        } else {
            for (int c = ' '; c <= 255; ++c) allowed_.set(c);
        }
        return;
    }
    if (typItem_ == ioHexByte || typItem_ == ioHexWord) {
        for (int c = '0'; c <= '9'; ++c) allowed_.set(c);
        // Only capital letters are in the set, so a typed small a to f is refused.
        for (int c = 'A'; c <= 'F'; ++c) allowed_.set(c);
        // Hex fields are filled with zeros: in a field of two characters Normalize turns "7" into
        // "07".
        SetLeadingZeroes(true);
        return;
    }
    allowed_.set(' ');
    for (int c = '0'; c <= '9'; ++c) allowed_.set(c);
    // Signs are allowed only for the types that can be negative.
    if (typItem_ == ioInteger || typItem_ == ioLongint || typItem_ == ioShortint ||
        typItem_ == ioReal) {
        allowed_.set('+');
        allowed_.set('-');
    }
    if (typItem_ == ioReal || typItem_ == ioDate || (IsScaledNumber(typItem_) && realDP_ > 0)) {
        // The comma is in the set, but TypeText turns it into a point before the test, so the
        // point is what reaches the field.
        allowed_.set(',');
        allowed_.set('.');
    }
}

void TInpStr::SetAllowedChars(const std::bitset<256>& chars) {
    // Replaces the whole set. SetTypItem, SetRealDP and SetNumString build it anew, so a set of
    // the caller's own must be given after them.
    allowed_ = chars;
    allowed_.set(8);
}

std::uint16_t TInpStr::DataSize() const {
    switch (typItem_) {
        case ioString:
            // One length byte and then room for the longest text.
            return static_cast<std::uint16_t>(maxLength_ + 1);
        case ioByte:
        case ioHexByte:
            return 1;
        case ioWord:
        case ioInteger:
        case ioDate:
        case ioHexWord:
            return 2;
        case ioLongint:
        case ioLongWord:
            return 4;
        case ioReal:
            return 6;
        case ioPackNum:
            // A length byte and two digits to a byte: a maximum of 15 gives 17 / 2 + 1 = 9.
            // SetData and GetData use one less than this as the limit for the packed bytes.
            return static_cast<std::uint16_t>((maxLength_ + 2) / 2 + 1);
        case ioShortint:
        case ioRadix:
            // These types take no bytes from the record, and SetData and GetData pass over them.
            return 0;
    }
    return 0;
}

std::string TInpStr::ScreenText() const {
    return QStringToScreen(text());
}

void TInpStr::SetScreenText(std::string_view screenText) {
    QString q = ScreenToQString(screenText);
    // Setting the text anew would move the cursor and drop the selection and the undo history, so
    // an unchanged text is left alone.
    if (q != text()) setText(q);
}

void TInpStr::SetData(const std::uint8_t* field) {
    // With a maximum of 0 every value would be cut to nothing, so the missing setting stops the
    // program here.
    if (maxLength_ == 0) FatalError("Není zadáno MaxLength!!!"_kam);
    std::string text;
    switch (typItem_) {
        case ioString: {
            // The length byte comes from the record and may exceed what the field holds; the
            // smaller of the two counts.
            std::size_t n = std::min<std::size_t>(field[0], static_cast<std::size_t>(maxLength_));
            text.assign(reinterpret_cast<const char*>(field + 1), n);
            break;
        }
        case ioByte:
        case ioWord:
        case ioInteger:
        case ioLongint:
        case ioLongWord: {
            const int size = DataSize();
            std::int64_t raw = ReadLE(field, size);
            // ReadLE gives an unsigned value, so the signed types are narrowed here: FF FF becomes
            // -1 for ioInteger but stays 65535 for ioWord.
            if (typItem_ == ioInteger) raw = static_cast<std::int16_t>(raw);
            if (typItem_ == ioLongint || typItem_ == ioLongWord)
                raw = static_cast<std::int32_t>(raw);
            long double value = static_cast<long double>(Real48(static_cast<long double>(raw)));
            // Scaled numbers are stored as whole numbers: 12345 with two decimals is shown as
            // 123.45. GetData reverses this by taking the point out of the text.
            for (int i = 0; i < realDP_; ++i) value /= 10;
            text = RealToStr(value, maxLength_, realDP_);
            break;
        }
        case ioReal: {
            Real48 value;
            std::memcpy(value.bytes, field, 6);
            text = RealToStr(value, maxLength_, realDP_);
            break;
        }
        case ioDate:
            text = DateNumToText(static_cast<DateNum>(ReadLE(field, 2)), realDP_);
            break;
        case ioHexByte:
            text = ByteToHex(field[0]);
            break;
        case ioHexWord:
            // The low byte comes first in the record, so the bytes 34 12 show as "1234".
            text = ByteToHex(field[1]) + ByteToHex(field[0]);
            break;
        case ioPackNum: {
            std::size_t n = std::min<std::size_t>(field[0], DataSize() - 1u);
            text = BcdToDigits(std::string_view(reinterpret_cast<const char*>(field + 1), n));
            break;
        }
        case ioShortint:
        case ioRadix:
            break;
    }
    // The value is kept even when the field is blanked: ShowItem shows it again and GetData writes
    // it back. For a text field it is in the record's coding, not the screen's.
    SavedText = text;
    ShowText(status_ == kItemBlanked ? std::string() : text);
    UpdateNotes();
    // Runs after ShowText because it looks up the key as it now stands in the field.
    if (lookupColl_ && lookupNote_) ShowLookupName(ScreenText());
}

void TInpStr::GetData(std::uint8_t* field) {
    // Reading the data also tidies the visible text. The encoding below needs that, since it
    // counts on the decimals being filled up.
    Normalize();
    // A blanked field shows nothing, so its kept value is written back; otherwise reading the
    // dialog would empty the record field.
    std::string text = status_ == kItemBlanked ? SavedText : ScreenText();
    if (typItem_ == ioString) {
        if (!StripRight) {
            const bool right = (alignment() & Qt::AlignRight) != 0;
            text = right ? PadLeftCh(text, maxLength_, ' ') : PadRightCh(text, maxLength_, ' ');
        }
        // SavedText is already in the record's coding and would be converted twice.
        if (status_ != kItemBlanked) text = ScreenToInput(text);
        // Only the length byte and these characters are written; the rest of the record field
        // keeps its old bytes.
        std::size_t n = std::min<std::size_t>(text.size(), static_cast<std::size_t>(maxLength_));
        field[0] = static_cast<std::uint8_t>(n);
        std::memcpy(field + 1, text.data(), n);
        return;
    }
    text = TrimLeft(text);
    // Normalize has filled the decimals, so leaving the point out gives the scaled value: "12.5"
    // with two decimals was made "12.50" and is stored as 1250.
    if (IsNumber(typItem_) && realDP_ > 0) std::erase(text, '.');
    switch (typItem_) {
        case ioByte:
        case ioWord:
        case ioInteger:
        case ioLongint:
        case ioLongWord: {
            std::int64_t value = 0;
            // The result is not looked at: text that is no number is stored as 0. Refusing it with
            // a message is the work of ValidateField.
            ParseInteger(TrimRight(text), value);
            if (typItem_ != ioLongWord) value = static_cast<std::int32_t>(value);
            WriteLE(field, DataSize(), value);
            break;
        }
        case ioReal: {
            Real48 value;
            try {
                value = Real48(StrToReal(TrimRight(text)));
            } catch (const RealRangeError&) {
                // A number out of range is stored as a default Real48 and the error goes no
                // further.
                value = Real48();
            }
            std::memcpy(field, value.bytes, 6);
            break;
        }
        case ioDate:
            WriteLE(field, 2, DateTextToNum(text, realDP_));
            break;
        case ioHexByte:
            field[0] = HexToByte(text.substr(0, 2));
            break;
        case ioHexWord: {
            // Padding to four digits keeps the halves apart: "1A" becomes "001A", which gives 00
            // for the high byte and 1A for the low one.
            std::string digits = PadLeftCh(text, 4, '0');
            field[1] = HexToByte(digits.substr(0, 2));
            field[0] = HexToByte(digits.substr(2, 2));
            break;
        }
        case ioPackNum: {
            std::string packed = DigitsToBcd(TrimRight(text));
            std::size_t n = std::min<std::size_t>(packed.size(), DataSize() - 1u);
            field[0] = static_cast<std::uint8_t>(n);
            std::memcpy(field + 1, packed.data(), n);
            break;
        }
        case ioString:
        case ioShortint:
        case ioRadix:
            break;
    }
}

// Brings the visible text into the standard form of its type. It runs after each ShowText, before
// the data is read and when the field is left, so running it twice must give the same text.
void TInpStr::Normalize() {
    std::string text = ScreenText();
    if (typItem_ == ioString) {
        text = TrimRight(text);
        if (numString_) {
            if (leadingZeroes_) {
                // Blanks go first, then the old zeros, and then the text is padded anew: "  42"
                // and "0042" both become "000042" in a field of six.
                text = TrimLeft(TrimLeft(text), '0');
                text = PadLeftCh(text, maxLength_, LeftPadChar);
            } else {
                text = PadRightCh(text, maxLength_, RightPadChar);
            }
        }
        SetScreenText(text);
        return;
    }
    text = TrimRight(TrimLeft(text));
    // An empty field stays empty and is not turned into 0.
    if (text.empty()) {
        SetScreenText(text);
        return;
    }
    if ((IsScaledNumber(typItem_) || typItem_ == ioReal) && realDP_ > 0) {
        std::size_t point = text.find('.');
        if (point == std::string::npos) {
            // A missing point is added at the end so that the loop below can fill up the decimals:
            // "12" with two decimals becomes "12." and then "12.00".
            text += '.';
            point = text.size() - 1;
        }
        while (static_cast<int>(text.size() - point - 1) < realDP_) text += '0';
    } else if (typItem_ == ioDate) {
        text = CompleteDateText(text, realDP_);
    } else {
        // Counts leading zeros but spares the last character, so "007" becomes "7" and "000"
        // becomes "0".
        std::size_t zeros = 0;
        while (zeros + 1 < text.size() && text[zeros] == '0') ++zeros;
        text.erase(0, zeros);
    }
    // The text cannot be empty here, since that case returned above. It makes ".50" into "0.50".
    if (text[0] == '.') text.insert(0, 1, '0');
    if (leadingZeroes_) text = TrimLeft(text);
    // The text fills the field to its full length from the left, so readers such as CheckNumber
    // trim it first.
    SetScreenText(PadLeftCh(text, maxLength_, LeftPadChar));
}

// For a text field the argument must be in the record's coding, as SetData and SavedText have it;
// the conversion to the screen is made here.
void TInpStr::ShowText(std::string_view text) {
    CutWhileTyping = false;
    std::string shown(text.substr(0, static_cast<std::size_t>(maxLength_)));
    if (typItem_ == ioString) shown = InputToScreen(shown);
    SetScreenText(shown);
    Normalize();
    // Any newly shown value counts as not looked up, so RunLookup sets the flag only after this
    // call.
    LookedUp = false;
}

void TInpStr::Redraw() {
    update();
}

void TInpStr::ClearData() {
    // Zero bytes go through SetData like any record, so a text field becomes empty and SavedText
    // is replaced as well.
    std::uint8_t zero[256] = {};
    SetData(zero);
}

void TInpStr::CancelEdit() {
    ClearData();
    // With the checks off, the next loss of focus ends in LeaveCheck without ValidateField. The
    // flag is not reset here.
    NoExitCheck = true;
}

void TInpStr::SelectAllText() {
    selectAll();
}

bool TInpStr::CanFocus() {
    if (!InputControl::CanFocus()) return false;
    return true;
}

// ---------------------------------------------------------------- checks

bool TInpStr::CheckNumber(std::string_view input) {
    // 0 means that there is no limit to name; ShowRangeError then reports a badly formed number.
    ErrorLimit = 0;
    std::string text = TrimRight(TrimLeft(input.substr(0, 40)));
    if (IsNumber(typItem_) && realDP_ > 0) {
        std::size_t point = text.find('.');
        if (point != std::string::npos) {
            // Too many decimals are refused rather than rounded.
            if (static_cast<int>(text.size() - point - 1) > realDP_) return false;
            // The limits below apply to the stored whole number: in an ioByte field with two
            // decimals "2.55" is 255 and passes, while "2.56" is 256 and fails. LeaveCheck has
            // filled the decimals by Normalize before this.
            text.erase(point, 1);
        }
    }
    bool parsed = true;
    std::int64_t value = 0;
    if (IsNumber(typItem_)) {
        // Every whole-number type has to fit a signed 32-bit value; the narrower types get their
        // own limits further down.
        parsed = ParseInteger(text, value) && value <= INT32_MAX && value >= INT32_MIN;
    } else if (typItem_ == ioReal) {
        // Optional sign, digits and at most one point.
        std::size_t i = (!text.empty() && (text[0] == '+' || text[0] == '-')) ? 1 : 0;
        int points = 0;
        for (; i < text.size() && parsed; ++i) {
            if (text[i] == '.') {
                parsed = ++points == 1;
            } else if (text[i] < '0' || text[i] > '9') {
                parsed = false;
            }
        }
    } else if (typItem_ == ioDate) {
        parsed = IsValidDateText(text, realDP_);
    }
    if (!parsed) return false;
    switch (typItem_) {
        case ioByte:
            if (value < 0 || value > 255) ErrorLimit = value < 0 ? 0 : 255;
            return value >= 0 && value <= 255;
        case ioWord:
            if (value < 0 || value > 65535) ErrorLimit = value < 0 ? 0 : 65535;
            return value >= 0 && value <= 65535;
        case ioInteger:
            if (value < -32768) ErrorLimit = -32768;
            if (value > 32767) ErrorLimit = 32767;
            return value >= -32768 && value <= 32767;
        case ioShortint:
            if (value < -127) ErrorLimit = -127;
            if (value > 127) ErrorLimit = 127;
            return value >= -127 && value <= 127;
        case ioReal: {
            std::size_t point = text.find('.');
            const int p = point == std::string::npos ? static_cast<int>(text.size()) + 1
                                                     : static_cast<int>(point) + 1;
            const int decimals = point == std::string::npos ? 0 : static_cast<int>(text.size()) - p;
            const int integerDigits = p - 1;
            // The places left for the whole part once the decimals and the point are taken off: a
            // length of 8 with two decimals leaves 8 - 2 - 1 = 5, so "12345.67" fits. A sign takes
            // up one of these places.
            int allowed = maxLength_ - realDP_ - (realDP_ > 0 ? 1 : 0);
            return decimals <= realDP_ && integerDigits <= allowed;
        }
        default:
            return true;
    }
}

void TInpStr::ShowRangeError() {
    // Every date field says the same of a date that does not exist (31.02.,
    // month 13), as the document header does, not "bad number form".
    if (typItem_ == ioDate) {
        ShowInputError(kInputBadDate, "");
    } else if (ErrorLimit == 0) {
        ShowInputError(kInputBadNumber, "");
    } else {
        // The sign of the limit tells which side was passed: -32768 is named as the minimum and
        // 32767 as the maximum.
        ShowInputError(ErrorLimit < 0 ? kInputBelowMin : kInputAboveMax, IntToStrPlain(ErrorLimit));
    }
}

// Decides whether the value may stay, in a fixed order: the form of the number, then the dialog,
// then the look-up key, then CheckProc. Each step runs only if the ones before it accepted.
bool TInpStr::ValidateField(int mode) {
    // A disabled, blanked, as-text or hidden field cannot be corrected by the user, so it passes
    // unchecked.
    if (status_ != kItemNormal) return true;
    TEParent* form = OwnerForm();
    if (form) {
        QWidget* active = form->ActiveControl();
        // When a push button is the active control and KeyboardEntry is off, the value was not
        // confirmed, and the field refuses before looking at it.
        if (qobject_cast<QPushButton*>(active) != nullptr && !form->KeyboardEntry) {
            ShowInputError(kInputNotConfirmed, "");
            return false;
        }
    }
    if (typItem_ != ioString && !CheckNumber(ScreenText())) {
        ShowRangeError();
        return false;
    }
    bool accepted = true;
    if (InEditDialog && form) {
        // On closing, the form is asked through ValidCheck and the look-up key is not checked; any
        // other mode asks CanLeave, which also reports the direction.
        if (mode == kClosingCheck) {
            accepted = form->ValidCheck(FieldNumber());
        } else {
            bool forward = false;
            accepted = form->CanLeave(this, forward);
            // The key must be in the list only when the user goes forward; otherwise the field can
            // be left with an unknown key.
            if (forward && accepted && lookupColl_) {
                const std::string key = ScreenText();
                accepted = lookupColl_->CheckKey(ScreenToInput(key));
                if (accepted && lookupNote_) ShowLookupName(key);
            }
        }
    }
    if (accepted && CheckProc) accepted = CheckProc(ScreenText());
    return accepted;
}

// ---------------------------------------------------------------- look-up

std::int32_t TInpStr::LookupCount() const {
    return lookupColl_ ? lookupColl_->Count() : 0;
}

std::string TInpStr::LookupKeyText(std::int32_t index) const {
    std::string text;
    // An index outside the list gives an empty text.
    if (lookupColl_ && index >= 0 && index < lookupColl_->Count())
        lookupColl_->GetKeyText(index, text);
    return text;
}

void TInpStr::SetLookupIndex(std::int32_t index) {
    LookupIndex = index;
    // The field's index and the collection's own position are kept the same.
    if (lookupColl_) lookupColl_->Current = index;
}

// The field takes over the collection and releases the former one; passing null takes the look-up
// away.
void TInpStr::SetLookupColl(std::unique_ptr<TLookupColl> collection) {
    lookupColl_ = std::move(collection);
    if (lookupColl_ && lookupNote_) ShowLookupName(ScreenText());
}

void TInpStr::ShowLookupName(std::string_view screenKey) {
    if (!lookupColl_ || !lookupNote_) return;
    std::string description;
    // The collection works with keys in the record's coding, while this method is given the key as
    // shown.
    lookupColl_->NameOfKey(ScreenToInput(screenKey), description);
    if (lookupColl_->ConvertDescription) {
        // SetNote expects the stored coding, so a description in the screen coding is converted
        // first.
        lookupNote_->SetNote(ScreenToFile(description));
    } else {
        lookupNote_->SetNote(description);
    }
}

// Runs the pick list and hands back the chosen key, cut to maxLength, without touching the field's
// text; RunLookup shows it. False means an empty list or no pick.
bool TInpStr::Lookup(std::string& text, int maxLength) {
    if (!lookupColl_ || lookupColl_->Count() == 0) return false;
    const std::string start =
        ScreenText().substr(0, static_cast<std::size_t>(std::max(maxLength, 0)));
    lookupColl_->BeforeLookup();
    // Positions the list on what is typed so far, after BeforeLookup has had its turn and before
    // the window opens.
    lookupColl_->Locate(ScreenToInput(start));
    bool picked = false;
    {
        const bool saved = NoExitCheck;
        // The window takes the focus from the field, and LeaveCheck would otherwise validate a
        // half-typed key. The guard below puts the former value back, even if the call throws.
        NoExitCheck = true;
        struct Restore {
            bool& flag;
            bool value;
            ~Restore() { flag = value; }
        } restore{NoExitCheck, saved};
        picked =
            InputFieldCalls.runLookupWindow && InputFieldCalls.runLookupWindow(*lookupColl_, *this);
    }
    // The position is compared with the count again because the window has run in between.
    if (!picked || lookupColl_->Current < 0 || lookupColl_->Current >= lookupColl_->Count())
        return false;
    LookupIndex = lookupColl_->Current;
    lookupColl_->GetKeyText(LookupIndex, text);
    if (static_cast<int>(text.size()) > maxLength)
        text.resize(static_cast<std::size_t>(std::max(maxLength, 0)));
    if (InputFieldCalls.lookupPick) InputFieldCalls.lookupPick(text, maxLength, FieldNumber());
    lookupColl_->AfterSelect(LookupIndex);
    if (lookupColl_->AdvanceAfterPick && InEditDialog) {
        // Called for its effect in the form; the answer is not used.
        if (TEParent* form = OwnerForm()) form->CanEnter(this);
    }
    return true;
}

bool TInpStr::RunLookup() {
    if (!lookupColl_) return false;
    if (lookupColl_->Count() == 0) {
        if (!lookupColl_->EmptyMessage.empty())
            MessageBoxCz(PrepareBoxText(lookupColl_->EmptyMessage), kInformationBox, kButtonOk, 0);
        return false;
    }
    std::string text;
    if (!Lookup(text, maxLength_)) return false;
    // Lookup gives the key in the screen coding, while ShowText expects the record's coding for a
    // text field.
    ShowText(typItem_ == ioString ? ScreenToInput(text) : text);
    // Has to follow ShowText, which clears the flag.
    LookedUp = true;
    return true;
}

// ---------------------------------------------------------------- notes

void TInpStr::AddNote(TNote* note) {
    notes_.push_back(note);
    PlaceLabels();
}

void TInpStr::UpdateNotes() {
    // The notes could give away the value of a blanked field, and beside a hidden one they have
    // nothing to describe.
    if (status_ == kItemBlanked || status_ == kItemHidden) return;
    for (TNote* note : notes_) note->UpdateNote(*this);
}

// ---------------------------------------------------------------- display states

void TInpStr::ApplyLook() {
    // Takes the colours and the frame from status_, so callers set the state first.
    QPalette p = palette();
    const QColor formColour = window()->palette().color(QPalette::Window);
    const bool formBackground = status_ == kItemBlanked || status_ == kItemAsText;
    p.setColor(QPalette::Base, formBackground ? formColour : NormalColor);
    p.setColor(QPalette::Text, status_ == kItemAsText ? NoteColor : TextColor);
    setPalette(p);
    setFrame(status_ != kItemAsText);
}

void TInpStr::ShowItem() {
    // Read before the state changes; it decides at the end whether the kept value must be shown
    // again.
    const bool wasBlanked = status_ == kItemBlanked;
    if (loweredAsText_) {
        move(x(), y() - kAsTextShift);
        loweredAsText_ = false;
    }
    status_ = kItemNormal;
    ApplyLook();
    setEnabled(true);
    setVisible(true);
    SetTabStop(true);
    if (lookupNote_) lookupNote_->setVisible(true);
    // A field that still shows text keeps it, including what the user has typed; only a blanked or
    // empty one gets SavedText back.
    if (wasBlanked || text().isEmpty()) ShowText(SavedText);
}

void TInpStr::Disable() {
    status_ = kItemDisabled;
    setEnabled(false);
}

void TInpStr::HideItem() {
    status_ = kItemBlanked;
    ApplyLook();
    setEnabled(false);
    // Clears only the display. SavedText stays, and GetData writes it back.
    setText(QString());
}

void TInpStr::DisableAsText() {
    status_ = kItemAsText;
    ApplyLook();
    // The field stays enabled and only leaves the tab order; CanFocus refuses it from then on.
    SetTabStop(false);
    // The flag keeps a repeated call from moving the field down a second time.
    if (!loweredAsText_) {
        move(x(), y() + kAsTextShift);
        loweredAsText_ = true;
    }
}

void TInpStr::EraseItem() {
    status_ = kItemHidden;
    setEnabled(false);
    setVisible(false);
    if (lookupNote_) lookupNote_->setVisible(false);
}

void TInpStr::Enable() {
    QPalette p = palette();
    p.setColor(QPalette::Text, TextColor);
    setPalette(p);
    ShowItem();
}

void TInpStr::SetItemStatus(std::int16_t state, bool on) {
    if (!on) {
        ShowItem();
        return;
    }
    // States only go up by number: a request for the same or a lower state is ignored, and the
    // item has to be switched on before it can take a lower one. The values of the state constants
    // therefore matter.
    if (status_ >= state) return;
    switch (state) {
        case kItemDisabled:
            Disable();
            break;
        case kItemBlanked:
            HideItem();
            break;
        case kItemAsText:
            DisableAsText();
            break;
        case kItemHidden:
            EraseItem();
            break;
        default:
            ShowItem();
            break;
    }
    Redraw();
    if (state == kItemHidden) window()->update();
}

// ---------------------------------------------------------------- keys and focus

void TInpStr::OpenCalculator() {
    // Six bytes are the record size of ioReal, the only type for which keyPressEvent opens the
    // calculator; a longer type would not fit.
    std::uint8_t bytes[6] = {};
    GetData(bytes);
    Real48 value;
    std::memcpy(value.bytes, bytes, 6);
    if (EditRealWithCalculator(value)) {
        std::memcpy(bytes, value.bytes, 6);
        SetData(bytes);
        selectAll();
    }
}

void TInpStr::SetMouseSensible(bool on) {
    InputControl::SetMouseSensible(on);
    // The focus policy depends on ClickFocusAllowed and so on the mouse setting; applying the
    // unchanged tab stop again brings it up to date.
    SetTabStop(TabStop());
}

bool TInpStr::ClickFocusAllowed() const {
    // Without a TEParent above it there is no form to hand the click on, so the field takes the
    // focus from the click itself.
    return MouseSensible() || OwnerForm() == nullptr;
}

namespace {

// A key typed into a full field: the beep and, in an edit dialog, how many
// characters the field holds.
void RefuseFull(TInpStr& field) {
    // Stays set until ShowText next puts a value into the field.
    field.CutWhileTyping = true;
    ErrorBeep();
    TEParent* form = field.OwnerForm();
    if (!field.InEditDialog || form == nullptr) return;
    form->ShowFieldHint("Pole je plné, vejde se do něj nejvýše "_win.str() +
                        std::to_string(field.MaxLength()) + " znaků"_win.str());
}

}  // namespace

void TInpStr::keyPressEvent(QKeyEvent* event) {
    const int key = event->key();
    // Entering the field selects the whole text, and Backspace would then wipe it. Here it drops
    // the selection and deletes only the last character: "1250" becomes "125".
    if (key == Qt::Key_Backspace && hasSelectedText() && selectedText() == text()) {
        deselect();
        end(false);
        backspace();
        return;
    }
    if (key == Qt::Key_Up) {
        // The key is used up without effect, except in the field with tab order 0. Key events
        // count as accepted unless ignored, so returning here keeps it from the parent widget.
        if (TabOrder() != 0) return;
        QLineEdit::keyPressEvent(event);
        return;
    }
    if (key == Qt::Key_Down) return;
    // An empty list that knows where its lines come from says so.
    if (key == Qt::Key_F4 && lookupColl_ &&
        (lookupColl_->Count() > 0 || !lookupColl_->EmptyMessage.empty())) {
        // Set before the look-up starts, so that the value is ready while the window runs.
        LookupCtrlPressed = (event->modifiers() & Qt::ControlModifier) != 0;
        if (RunLookup()) {
            TEParent* form = OwnerForm();
            if (form) {
                form->AfterLookup();
            } else if (QWidget* owner = window(); owner != this) {
                // Any other form takes the pick as Enter pressed on it.
                QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
                // The event is handled before the call returns, so an object on the stack is
                // enough.
                QCoreApplication::sendEvent(owner, &enter);
            }
        }
        return;
    }
    if (key == Qt::Key_F11 && typItem_ == ioReal) {
        OpenCalculator();
        return;
    }
    if (key == Qt::Key_Escape) return;
    // Pasted text goes in as if typed: refused characters are named and a
    // text past the field's end is kept cut only after a yes.
    if (event->matches(QKeySequence::Paste)) {
        if (isReadOnly()) return;
        QString pasted = QGuiApplication::clipboard()->text();
        // Line breaks become blanks, so text of several lines goes in as one.
        pasted.replace(QLatin1Char('\r'), QLatin1Char(' '))
            .replace(QLatin1Char('\n'), QLatin1Char(' '));
        if (!pasted.isEmpty()) TypeText(pasted);
        return;
    }
    const QString typed = event->text();
    // Combinations with Ctrl or Alt are not typed text; they fall through to the line edit below.
    if (!typed.isEmpty() && typed[0].isPrint() &&
        (event->modifiers() & (Qt::ControlModifier | Qt::AltModifier)) == 0) {
        TypeText(typed);
        return;
    }
    QLineEdit::keyPressEvent(event);
}

// Sorts the characters into accepted and refused, inserts the first kind and reports the second.
// Keys and pasted text both come here, so they follow the same rules.
void TInpStr::TypeText(const QString& typed) {
    {
        QString accepted;
        QString refused;
        for (QChar c : typed) {
            std::string b = QStringToScreen(QString(c));
            char ch = b.size() == 1 ? b[0] : '?';
            // Done before the test of the allowed set, so "3,5" goes into a number field as "3.5".
            if (typItem_ != ioString && ch == ',') ch = '.';
            // A question mark that was not typed as one stands for a character with no place in
            // the screen's code page, and is refused.
            if (b.size() != 1 || (b[0] == '?' && c != QLatin1Char('?')) ||
                !allowed_[static_cast<unsigned char>(ch)]) {
                refused += c;
                continue;
            }
            accepted += ScreenToQString(std::string(1, ch));
        }
        // A text field holds what its record field stores and no more: what
        // a full field cannot take is refused with a word, never dropped.
        // (Number and date fields keep their own editing of the padding.)
        const qsizetype room = maxLength() - text().size() + selectedText().size();
        // Selected text is replaced by the insertion and so counts as room: a full field of 10
        // with 4 characters selected takes 4 more.
        if (typItem_ == ioString && !numString_ && accepted.size() > room) {
            insert(accepted.left(std::max<qsizetype>(room, 0)));
            RefuseFull(*this);
            return;
        }
        if (!accepted.isEmpty()) insert(accepted);
        if (!refused.isEmpty()) RefuseTyped(refused);
    }
}

void TInpStr::RefuseTyped(const QString& refused) {
    // A key the field does not take is not dropped without a word: the
    // warning beep, and in an edit dialog the status bar says which key.
    ErrorBeep();
    TEParent* form = OwnerForm();
    if (!InEditDialog || form == nullptr) return;
    std::string hint =
        "Znak \""_win.str() + QStringToScreen(refused) + "\" do tohoto pole nelze zapsat"_win.str();
    if (typItem_ != ioString || numString_) hint += ", pole je číselné"_win.str();
    form->ShowFieldHint(hint);
}

namespace {

// Switching windows or opening a popup menu also moves the Qt focus, but the user has not left the
// field.
bool IsOwnFocusMove(Qt::FocusReason reason) {
    return reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason;
}

}  // namespace

void TInpStr::focusInEvent(QFocusEvent* event) {
    QLineEdit::focusInEvent(event);
    if (event->reason() == Qt::MouseFocusReason) {
        // A click that brings the focus here selects the text once the click
        // has placed the cursor, as Enter into the field does, so that what
        // is typed next replaces the value (a full field would drop it).
        QMetaObject::invokeMethod(
            this,
            [this] {
                if (hasFocus()) selectAll();
            },
            Qt::QueuedConnection);
    }
    // A field given the focus while its window was not active (the first field
    // of a dialog being opened, the field after a pick list, a field refused
    // behind a message box) learns of it only when the window comes back: that
    // is its entry as well. Coming back to the field being typed in is not.
    if (!IsOwnFocusMove(event->reason()) && entered_) return;
    // Stays set while only the window changes, so coming back does not run the entry steps again;
    // a real exit clears it.
    entered_ = true;
    if (myLabel_) SetLabelBackground(myLabel_, Qt::white);
    selectAll();
    TEParent* form = OwnerForm();
    if (InEditDialog && form) {
        if (lookupColl_) {
            form->ShowFieldHint(" Použijte &F4 pro nápovědu"_win);
        } else {
            form->ShowFieldHint(QStringToScreen(statusTip()));
        }
        form->FieldEntered(FieldNumber());
        // Selected once more, because a text set during FieldEntered would have dropped the
        // selection.
        selectAll();
    }
    // While a real-number field is entered its own keyPressEvent opens the calculator on F11;
    // LeaveCheck puts the shared key back.
    if (typItem_ == ioReal) CalculatorKey = 0;
}

void TInpStr::focusOutEvent(QFocusEvent* event) {
    QLineEdit::focusOutEvent(event);
    // Keeps entered_ set and runs no checks, so a message box or another window does not cause a
    // refusal.
    if (!IsOwnFocusMove(event->reason())) return;
    entered_ = false;
    TEParent* form = OwnerForm();
    if (form && form->InExitCheck) {
        // Moved by another field's check: no checks of its own, but its label goes dark.
        if (myLabel_ && !hasFocus()) SetLabelBackground(myLabel_, LabelColor);
        return;
    }
    if (form && form->ActiveControl() == nullptr) return;  // the focus left the form
    LeaveCheck();
}

void TInpStr::ReturnAfterRefusal() {
    // The refused value is selected, so that the corrected one replaces it,
    // whether the focus comes back now or when the message's window is gone.
    entered_ = false;
    // The focus returns while InExitCheck is still set when there is a form, so the field that
    // loses it skips its own checks and the two do not refuse in turn.
    setFocus(Qt::OtherFocusReason);
    selectAll();
}

void TInpStr::LeaveCheck() {
    entered_ = false;
    TEParent* form = OwnerForm();
    if (myLabel_) SetLabelBackground(myLabel_, LabelColor);
    // Comes before the validation, since CheckNumber compares scaled values and needs the decimals
    // filled up.
    Normalize();
    // Without its checks the exit ends here: a field left for its look-up
    // window keeps the calculator key until it is left for good.
    if (NoExitCheck) return;
    bool accepted;
    if (form) {
        // Covers both the validation and the return of the focus, since either can move the focus;
        // it may be cleared only after both.
        form->InExitCheck = true;
        accepted = ValidateField(0);
        if (!accepted) ReturnAfterRefusal();
        form->InExitCheck = false;
    } else {
        accepted = ValidateField(0);
        if (!accepted) ReturnAfterRefusal();
    }
    if (accepted) {
        // The notes follow accepted values only; after a refusal they still describe the former
        // one.
        UpdateNotes();
        if (InEditDialog && form) form->RestoreStatus();
    }
    // After a refusal the focus is normally back here and the entry has set the key again, so it
    // is restored only when the field has really lost the focus.
    if (!hasFocus()) CalculatorKey = kCalculatorKeyF11;
}

}  // namespace kavlen
