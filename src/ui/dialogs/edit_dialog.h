#pragma once
// TEditDialog: the dialog in which a record of a list is made or corrected.
// Fields are checked one by one: a field may refuse to be entered
// (ValidEdit), is checked when the user leaves it forward (ValidCheck of its
// number), and the whole record is checked on OK (ValidCheck of the editable
// field count + 1). Fields cannot be skipped: leaving a field forward past
// others pulls the focus back to the first one skipped.
//
// The status bar shows " Nová" or " Oprava" and the current field's hint (an
// '&' starts the red part). An agenda puts its rules in by overriding
// ValidEdit and ValidCheck or by setting the routines below.
//
// A dialog whose record is laid out differently from the stored one sets a
// conversion routine; its input controls then walk the 5120-byte dialog
// buffer, and its constructor passes kDialogBufferSize as the record size.
//
// The construction steps of the edit dialog (mouse off for every input
// control, the editable field count, the controls told they are in an edit
// dialog) run with the checks of TDialogSet::EnsureBuilt; a descendant that
// changes NoMouse or the fields' states in its constructor calls EnsureBuilt
// first.

#include <QFrame>
#include <QStatusBar>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "ui/dialogs/dialog_set.h"
#include "ui/dialogs/input_field.h"

class QPainter;

namespace kavlen {
class TInpCombo;
}

namespace kavlen {

// The dialog buffer of a conversion routine (shared with the list window's record buffer).
constexpr std::size_t kDialogBufferSize = 5120;

// Draws a status text from the rectangle's left edge: characters with an icon
// (codes 1, 2, 5, 6, 7, 8, 9) draw it and advance 10 pixels, '&' switches to
// red, a blank back to the panel's colour.
void DrawIconStatusPanel(QPainter& painter, const QRect& rect, std::string_view screenText);
// Draws the icon of a code at (x, y); false for codes without one.
bool DrawStatusIcon(int code, int x, int y, bool selected, QPainter& painter);

// A status-bar panel drawn with DrawIconStatusPanel (text in the screen code page).
class IconStatusPanel : public QFrame {
    Q_OBJECT
public:
    explicit IconStatusPanel(QWidget* parent);
    void SetScreenText(std::string text);
    const std::string& ScreenText() const { return text_; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    std::string text_;
};

class TEditDialog : public TDialogSet {
    Q_OBJECT
public:
    TEditDialog(QWidget* owner, std::size_t recordSize);

    QStatusBar* StatusBar = nullptr;
    QLabel* StatusPanel0 = nullptr;           // " Nová" / " Oprava", 70 wide
    IconStatusPanel* StatusPanel1 = nullptr;  // hints

    // --- the routines of an agenda
    std::function<void(const void* record, TEditDialog& dialog)> BeforeSet;
    std::function<bool(int fieldNumber, TEditDialog& dialog)> FieldEntry;
    std::function<bool(int fieldNumber, TEditDialog& dialog)> FieldCheck;
    // direction 1: fill the dialog buffer from the record; 2: the record from the buffer.
    std::function<void(int direction, void* record, std::uint8_t* buffer, TEditDialog& dialog)>
        Conversion;

    bool NewRecord = true;  // status " Nová"; false: " Oprava"
    bool Quiet = false;     // the closing check is running
    int HintPanel = 1;
    std::string DefaultStatusText;  // screen code page

    // --- overrides of the form
    bool CanEnter(InputControl* control) override;
    bool CanLeave(InputControl* control, bool& forward) override;
    void AfterLookup() override;
    void ShowFieldHint(std::string_view screenText) override;
    void RestoreStatus() override;
    void FieldEntered(int /*fieldNumber*/) override {}
    bool ValidCheck(int fieldNumber) override;
    void SetData(const void* record, std::size_t size) override;
    void GetData(void* record, std::size_t size) override;

    // --- new operations
    virtual bool ValidEdit(int fieldNumber);
    virtual void SetFieldData(int fieldNumber, const std::uint8_t* buffer);
    virtual void GetFieldData(int fieldNumber, std::uint8_t* buffer);

    // --- field operations by number (nothing for a number without a control)
    InputControl* GetField(int n);
    void SetFieldWidth(int n, int width);
    void ClearField(int n);
    void EraseField(int n);
    void HideField(int n);
    void ShowField(int n);
    void ShowFieldAsText(int n);
    void DisableField(int n);
    void EnableField(int n);
    bool FieldHasStatus(int n, std::int16_t state);
    void FocusField(int n);
    int ActiveFieldNumber();
    void SetFieldLookupProc(int n, std::function<void(TInpStr&, int)> proc);
    void SetFieldLookupIndex(int n, std::int32_t index);
    bool RunFieldLookup(int n);
    bool FieldLookupChosen(int n);
    std::int32_t FieldLookupIndex(int n);
    void SetFieldLookup(int n, std::unique_ptr<TLookupColl> collection);
    void AddFieldNote(int n, TNote* note);
    void SetFieldNoteProc(int n, int k, std::function<void(TInpStr&, TNote&, QWidget*)> proc);
    void SetFieldNoteText(int n, int k, std::string_view storedText);
    void SetFieldAutoFill(int n, bool mustExist);
    void UpdateFieldNotes(int n);

    // --- messages and status
    // A warning box with OK and Cancel for the stored text, unless Quiet.
    void ShowError(std::string_view storedText);
    // A confirmation box with OK and Cancel; true on OK. Always asks.
    bool Confirm(std::string_view storedText);
    // The last status panel shows the stored text.
    void SetStatusInfo(std::string_view storedText);
    void FindFirstField();
    int FirstFieldTabOrder() const { return firstFieldTabOrder_; }
    int EditableFieldCount() const { return editableCount_; }
    InputControl* LastValidatedField() const { return lastValidated_; }

protected:
    bool FormKeyDown(QKeyEvent* event) override;
    bool FormCloseQuery(int& result) override;
    void AfterBuild() override;
    void showEvent(QShowEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    TInpStr* FieldAt(int n);
    TInpCombo* ComboAt(int n);
    void UpdateRecordStatus();
    bool CheckClosing();
    // A field whose typed text did not fit: a box says so and asks whether
    // to keep it cut; No keeps the cursor in the field.
    bool AcceptCutText(TInpStr* field);

    int firstFieldTabOrder_ = 0;
    InputControl* lastValidated_ = nullptr;
    int editableCount_ = 0;
    int messagesShown_ = 0;
    // Fields a one-line pick list filled and passed over: they are checked
    // whenever the focus passes them forward, as if left with Enter.
    std::vector<InputControl*> filledByLookup_;
};

}  // namespace kavlen
