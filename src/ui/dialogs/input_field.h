#pragma once
// TInpStr: the typed one-line input field of every edit dialog, bound to one
// field of a fixed-layout record by its TypItem; and its companions TNote
// (description label), TNewLabel (fixed-pitch label) and TLabelButton.
//
// Binding by TypItem (integers little-endian; DataSize bytes):
//   ioString   MaxLength + 1  length-prefixed string, input code page
//   ioByte 1, ioWord 2, ioInteger 2 (signed), ioLongint 4 (signed),
//   ioLongWord 4 (read as signed): the number times 10^RealDP
//   ioShortint 0, ioRadix 0: no bytes (range test only)
//   ioReal 6   six-byte real, RealDP decimals
//   ioDate 2   day number, shown in date format RealDP
//   ioHexByte 1, ioHexWord 2: upper-case hex digits, high byte first
//   ioPackNum  (MaxLength + 2) / 2 + 1: length byte and packed digits
//
// The text the user edits is in the screen code page; Qt sees it only through
// ui/screen/screen_text.h.

#include <QLabel>
#include <QLineEdit>
#include <bitset>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "base/lookup_collection.h"
#include "ui/dialogs/input_control.h"

namespace kavlen {

class TInpStr;

enum TTypItem : std::uint8_t {
    ioString,
    ioByte,
    ioWord,
    ioInteger,
    ioLongint,
    ioShortint,
    ioReal,
    ioDate,
    ioHexByte,
    ioHexWord,
    ioPackNum,
    ioRadix,
    ioLongWord
};
enum TTypDate : std::uint8_t { daNone, daDDMM, daDDMMYY, daDDMMYYYY, daMMYY, daMMYYYY };
enum TAlignLabel : std::uint8_t { OnLeft, OnTop, None };
enum TAlignNote : std::uint8_t { alAno, alNed };

// Display states of a field, weakest first.
enum TItemStatus : std::int16_t {
    kItemNormal = 0,    // ShowItem
    kItemDisabled = 1,  // Disable
    kItemBlanked = 2,   // HideItem: empty, keeps its value
    kItemAsText = 3,    // DisableAsText
    kItemHidden = 4,    // EraseItem
};

// Codes of ShowInputError.
enum InputErrorCode : int {
    kInputNotConfirmed = 1,  // "Pořízení nové hodnoty nutno ukončit klávesou ENTER!"
    kInputBadNumber = 2,     // "Špatný tvar čísla"
    kInputBelowMin = 3,      // "Min. povolená hodnota je"
    kInputAboveMax = 4,      // "Max. povolená hodnota je"
    kInputBadDate = 5,       // "Neexistující datum!": a date field's text is no date
};

// ValidateField mode of the dialog's closing check.
constexpr int kClosingCheck = 100;

// --- program-wide values of the input fields
// The main window's calculator key (F11 = 122); 0 while a real-number field
// has the focus, which opens its own calculator.
extern std::uint16_t CalculatorKey;
// Colour of notes and of fields shown as text (colour setting 2 once loaded).
extern QColor NoteColor;
// Ctrl was held when F4 opened the look-up.
extern bool LookupCtrlPressed;
// Gets (text, maximum length, field number) after every pick from a look-up.
using LookupPickProc = std::function<void(std::string& text, int maxLength, int fieldNumber)>;
// Runs the look-up window over the collection modally for the field; true on
// OK, with the collection's Current on the picked line. The look-up window
// (RunLookupWin) unless replaced; empty, F4 picks nothing.
using LookupWindowRunner = std::function<bool(TLookupColl& collection, TInpStr& field)>;
// Seam of the windows tier: F4's look-up window and the step after a pick; tests replace them.
struct InputFieldCallTable {
    LookupPickProc lookupPick;
    LookupWindowRunner runLookupWindow;
};
extern InputFieldCallTable InputFieldCalls;

// Places a control's caption label: OnLeft level with its text (top + 4),
// OnTop above it (2 px up, 2 px in); None leaves it.
void PlaceCaptionLabel(const QWidget* control, QLabel* label, TAlignLabel align);
// The label's background (a focused field's caption turns white).
void SetLabelBackground(QLabel* label, const QColor& colour);

// The Czech text of an input error (library text of group 9 in English), a
// blank and the value, in the error box with a beep.
void ShowInputError(int code, std::string_view value);

// TNote: the description label of a field.
class TNote : public QLabel {
    Q_OBJECT
public:
    explicit TNote(QWidget* parent);
    // Font colour NoteColor, caption := the stored text through FileToScreen.
    void SetNote(std::string_view storedText);
    // Calls UpdateProc with the field, the note and the note's form.
    virtual void UpdateNote(TInpStr& field);

    TAlignNote AutoAlign = alAno;
    std::function<void(TInpStr& field, TNote& note, QWidget* form)> UpdateProc;
};

// TNewLabel: a label in the fixed-pitch font.
class TNewLabel : public QLabel {
    Q_OBJECT
public:
    explicit TNewLabel(QWidget* parent);
    void SetNewLabelText(std::string_view storedText);
};

// TLabelButton: a clickable framed copy of a control, 3 px larger on each
// side; the copied control is hidden.
class TLabelButton : public QWidget {
    Q_OBJECT
public:
    static TLabelButton* CreateFor(QWidget* control, std::function<void()> onPress);
    void SetFocusFrame(bool on);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;

private:
    explicit TLabelButton(QWidget* parent);
    QString text_;
    bool focusFrame_ = false;
    std::function<void()> onPress_;
};

class TInpStr : public QLineEdit, public InputControl {
    Q_OBJECT
public:
    explicit TInpStr(QWidget* parent);
    ~TInpStr() override;

    // --- properties
    void SetSizeInChars(int n);
    int SizeInChars() const { return sizeInChars_; }
    // MaxLength: what may be typed (1 to 255); SetSizeInChars sets it too.
    void SetMaxLength(int n);
    int MaxLength() const { return maxLength_; }
    void SetAlignment(Qt::Alignment alignment);
    void SetTypItem(TTypItem type);
    TTypItem TypItem() const { return typItem_; }
    void SetRealDP(int decimals);
    int RealDP() const { return realDP_; }
    void SetTypDate(TTypDate format);
    TTypDate TypDate() const { return typDate_; }
    void SetMyLabel(QLabel* label);
    QLabel* MyLabel() const { return myLabel_; }
    void SetAlignLabel(TAlignLabel align);
    // x of the right edge at 96 dpi; the field is placed so that it ends there.
    void SetRight(int right);
    void SetLookupNote(TNote* note);
    TNote* LookupNote() const { return lookupNote_; }
    void SetNumString(bool on);
    void SetLeadingZeroes(bool on);
    bool StripRight = false;
    bool NumString() const { return numString_; }
    bool LeadingZeroes() const { return leadingZeroes_; }
    std::int16_t StatusItem() const { return status_; }

    // --- record binding
    std::uint16_t DataSize() const override;
    void SetData(const std::uint8_t* field) override;
    void GetData(std::uint8_t* field) override;
    virtual void Normalize();
    void Redraw();
    void ClearData();
    // ClearData and NoExitCheck on.
    void CancelEdit();
    bool CanFocus() override;
    // On a form of ours a field that ignores the mouse takes the focus from
    // a click only through the form (TEParent::ClickInto), so that the field
    // left is checked as Enter checks it.
    void SetMouseSensible(bool on) override;
    bool ClickFocusAllowed() const override;

    // --- text
    // What the field shows, in the screen code page.
    std::string ScreenText() const;
    // Shows the first MaxLength characters (an ioString text is converted
    // InputToScreen first), normalised; LookedUp cleared.
    void ShowText(std::string_view text);
    void SelectAllText();
    // Keeps the right edge and shows the text in n characters.
    void SetWidthInChars(int n);

    // --- checks
    // CheckNumber on the text; sets ErrorLimit.
    bool CheckNumber(std::string_view text);
    void ShowRangeError();
    // The field's checks (mode 0 on leaving it, kClosingCheck from the dialog).
    bool ValidateField(int mode);

    // --- look-up
    // Opens the look-up window over the collection; true and the picked key
    // text in `text` on OK.
    virtual bool Lookup(std::string& text, int maxLength);
    bool RunLookup();
    // Takes the collection (frees the previous one).
    void SetLookupColl(std::unique_ptr<TLookupColl> collection);
    TLookupColl* LookupColl() const { return lookupColl_.get(); }
    void ReleaseLookupColl() { lookupColl_.reset(); }
    std::int32_t LookupCount() const;
    std::string LookupKeyText(std::int32_t index) const;
    void SetLookupIndex(std::int32_t index);
    // The look-up note shows the description of the key.
    void ShowLookupName(std::string_view screenKey);

    // --- notes
    void AddNote(TNote* note);
    void UpdateNotes();
    const std::vector<TNote*>& Notes() const { return notes_; }

    // --- display states
    void ShowItem();
    void Disable();
    void HideItem();
    void DisableAsText();
    void EraseItem();
    void Enable();
    void SetItemStatus(std::int16_t state, bool on);
    bool IsEditable() const { return status_ == kItemNormal; }
    bool HasStatus(std::int16_t state) const { return status_ == state; }

    // 1-based position among the dialog's input controls (TabOrder + 1).
    int FieldNumber() const { return TabOrder() + 1; }

    void SetAllowedChars(const std::bitset<256>& chars);
    bool Allows(unsigned char c) const { return allowed_[c]; }

    std::int32_t LookupIndex = -1;
    bool LookedUp = false;
    // Typing ran past the field's width: the field holds the text cut. Its
    // edit dialog asks before the cut text is taken (AcceptCutText).
    bool CutWhileTyping = false;
    // The background of a look-up row that carries a marker (1 to 4), given
    // the background the list prepared; none by default.
    std::function<QColor(int marker, const QColor& background)> OnLookupGetColorBrush;
    // Called with mode 0 when the dialog asks whether the field may be
    // entered, 1 when it is left forward and on destruction.
    std::function<void(TInpStr& field, int mode)> FieldProc;
    bool NoExitCheck = false;
    std::function<bool(const std::string& screenText)> CheckProc;
    char RightPadChar = '0';
    char LeftPadChar = ' ';
    std::int32_t ErrorLimit = 0;
    std::string SavedText;  // the value of the last SetData, as ShowText takes it
    QColor TextColor;
    QColor NormalColor;
    QColor LabelColor;

    // The check of leaving the field, as its focus-out runs it (after a
    // pick list the focus moves while the dialog is not the active window,
    // so no focus-out comes).
    void LeaveCheck();

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    void SetupCharSet();
    void SetScreenText(std::string_view screenText);
    void PlaceLabels();
    void UpdateWidth();
    bool IsNumberType() const { return typItem_ != ioString; }
    void OpenCalculator();
    void ApplyLook();
    void ReturnAfterRefusal();
    void RefuseTyped(const QString& refused);
    // Characters typed or pasted: those the field takes go in, the others
    // are refused with a word; a text field takes no more than it holds.
    void TypeText(const QString& typed);

    int sizeInChars_ = 0;
    int maxLength_ = 0;
    TTypItem typItem_ = ioString;
    int realDP_ = 0;
    TTypDate typDate_ = daNone;
    QLabel* myLabel_ = nullptr;
    TAlignLabel alignLabel_ = OnLeft;
    int right_ = 0;
    TNote* lookupNote_ = nullptr;
    bool numString_ = false;
    bool leadingZeroes_ = false;
    std::int16_t status_ = kItemNormal;
    std::bitset<256> allowed_;
    std::unique_ptr<TLookupColl> lookupColl_;
    std::vector<TNote*> notes_;
    bool loweredAsText_ = false;
    // The field has been entered and not left since (see focusInEvent).
    bool entered_ = false;
};

}  // namespace kavlen
