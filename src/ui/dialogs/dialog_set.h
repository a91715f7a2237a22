#pragma once
// TEParent, the form of every edit dialog, and TDialogSet, the dialog bound
// to a fixed-layout record.
//
// A dialog's record is its input controls' data laid end to end in component
// order (the order in which they were made); every other widget takes no
// bytes. Within each parent the input controls must hold the tab orders 0, 1,
// 2, ... in that order: the dialog checks it, and that the walked total fits
// the record, when it is built (at the first SetData, GetData or show, or by
// EnsureBuilt), and ends the program otherwise. Field numbers are 1-based
// positions among the input controls.
//
// Keys (the form sees every key first): Enter and PgDn confirm the value and
// go to the next field (Enter on OK closes with OK), Down likewise, PgUp and
// Up go back, Esc cancels, F1 opens the help at the dialog's context. Cancel
// and Help never take the focus, so clicking them leaves it in the field; OK
// takes it, which runs the field's exit check.
// Modal results: 1 OK, 2 Cancel.

#include <QDialog>
#include <QPushButton>
#include <QRect>
#include <cstddef>
#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "ui/dialogs/input_control.h"
#include "ui/screen/opening_window.h"

namespace kavlen {

constexpr int kModalOk = 1;
constexpr int kModalCancel = 2;

class TEParent : public QDialog {
    Q_OBJECT
public:
    explicit TEParent(QWidget* owner);

    bool NoMouse() const { return noMouse_; }
    // Every input control gets MouseSensible := not on.
    void SetNoMouse(bool on);
    bool NoEdit() const { return noEdit_; }
    // NoMouse := on; fields, memos, combos and check-box groups leave the
    // tab order, radio groups are disabled (and the reverse).
    void SetNoEdit(bool on);
    // Whether the last key pressed without Shift, Ctrl or Alt confirmed a
    // value (Enter, PgDn, Down or F4).
    bool KeyboardEntry = false;

    virtual bool CanEnter(InputControl* control);
    virtual bool CanLeave(InputControl* control, bool& forward);
    virtual void AfterLookup() {}
    virtual void ShowFieldHint(std::string_view /*screenText*/) {}
    virtual void RestoreStatus() {}
    virtual void FieldEntered(int /*fieldNumber*/) {}
    virtual bool ValidCheck(int /*fieldNumber*/) { return false; }
    // A left click on an input control that ignores the mouse: the form may
    // bring the focus there; true lets the click act on the widget.
    virtual bool ClickInto(InputControl* /*control*/, QWidget* /*widget*/) { return false; }

    // The widget of this form that has the focus (the active control), or null.
    QWidget* ActiveControl() const;
    // The input controls of the form in component order.
    std::vector<InputControl*> FindInputControls() const;

    // Set while an input field's exit check runs, so that the focus moves it
    // makes do not start the checks of other fields.
    bool InExitCheck = false;

    void setVisible(bool visible) override;

private:
    bool noMouse_ = true;
    bool noEdit_ = false;
    OpenerParent opener_;
};

class TDialogSet : public TEParent {
    Q_OBJECT
public:
    // recordSize: the bytes of the record the dialog edits (0: it edits none).
    TDialogSet(QWidget* owner, std::size_t recordSize);
    ~TDialogSet() override;

    QPushButton* OKButton = nullptr;      // "&V pořádku"
    QPushButton* CancelButton = nullptr;  // "&Zrušit"
    QPushButton* HelpButton = nullptr;    // "&Pomoc"

    // Runs the construction checks once all controls exist: tab orders,
    // widths of the fields, the record size; builds the tab chain.
    void EnsureBuilt();

    // --- the record walk
    virtual void SetData(const void* record, std::size_t size);
    virtual void GetData(void* record, std::size_t size);
    template <class R>
    void SetRecord(const R& record) {
        static_assert(std::is_trivially_copyable_v<R>);
        SetData(&record, sizeof(R));
    }
    template <class R>
    void GetRecord(R& record) {
        static_assert(std::is_trivially_copyable_v<R>);
        GetData(&record, sizeof(R));
    }
    // Bytes the input controls take, in total.
    std::size_t WalkedSize();
    std::size_t RecordSize() const { return recordSize_; }

    // --- operations
    virtual void EndModal(int result);
    virtual bool CanClose() { return true; }
    virtual void EndOfExecute(int& /*result*/) {}
    // The dialog's own clean-up before it is freed. C++ runs no descendant's
    // operation from a base destructor, so the runner calls it through
    // ReleaseDialog; ~TDialogSet runs it only for a dialog freed otherwise.
    virtual void EndProcs() {}
    // EndProcs (once), then the dialog is freed.
    static void ReleaseDialog(TDialogSet* dialog);
    virtual void NextField();
    virtual bool HandleCommand(int /*command*/, std::intptr_t /*argument*/) { return false; }
    virtual void AfterScale() {}
    // Anchors every button to the left and top edge (they stay where they are on resize).
    virtual void FixAnchors() { anchorsFixed_ = true; }
    // Takes the buttons' present distances from the right and bottom edges as
    // the ones they keep.
    void AnchorButtons();
    // Moves the anchored buttons to their distances from the present edges.
    void FollowAnchors();

    void SetHelpContext(int context) { helpContext_ = context; }
    int HelpContext() const { return helpContext_; }
    // Captions from stored texts (FileToScreen).
    void SetCaption(std::string_view storedText);
    static void SetControlText(QWidget* control, std::string_view storedText);
    // A control's text, unconverted (screen code page).
    static std::string GetControlText(QWidget* control);

    // Position among the input controls (1-based); a control not in the list
    // gets their count; an empty list gives 0.
    int FieldNumber(const InputControl* control);
    InputControl* InputAt(int fieldNumber);  // null when none
    const std::vector<InputControl*>& Inputs();
    InputControl* CurrentInput() const { return current_; }
    InputControl* InputOfWidget(QWidget* widget) const;

    // Moves the focus to the next (previous) control of the tab chain that
    // may take it. False when none may.
    bool FocusNextControl(bool forward);
    // A click into a field: back to a field before the focused one directly;
    // forward as Enter goes, field by field, so that each field passed is
    // checked and a refusal stops the focus where it is shown. Text fields
    // keep their text selected as on entry from the keyboard; a click on a
    // choice also acts on it once the focus is there.
    bool ClickInto(InputControl* control, QWidget* widget) override;

    // Scales the dialog by the percentage (100 does nothing), falling back to
    // smaller steps while it does not fit the main window.
    static void ScaleDialog(TDialogSet& dialog, int percent);
    int ScalePercent() const { return scale_; }

public slots:
    void OKButtonClick();
    void CancelButtonClick();
    void HelpButtonClick();
    void done(int result) override;
    void reject() override;
    void accept() override;

protected:
    // The form's key handling: true when the key was taken.
    virtual bool FormKeyDown(QKeyEvent* event);
    // Whether the dialog may close with the result (which it may change).
    virtual bool FormCloseQuery(int& result);
    // Runs once after the construction checks (descendants add their steps).
    virtual void AfterBuild() {}
    bool eventFilter(QObject* watched, QEvent* event) override;
    bool focusNextPrevChild(bool next) override;
    void showEvent(QShowEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    // The widgets of the tab chain, in order.
    std::vector<QWidget*> TabChain();
    bool IsBuilt() const { return built_; }

private:
    void Walk(const std::uint8_t* in, std::uint8_t* out, std::size_t size);
    void FilterKeysOf(QWidget* widget);
    void ApplyScale(double factor);

    struct UnscaledLook {
        QRect geometry;
        qreal pointSize = 0;
        bool ownFont = false;
    };

    std::size_t recordSize_;
    bool built_ = false;
    std::map<QWidget*, UnscaledLook> unscaled_;  // taken at the first scaling
    std::vector<InputControl*> inputs_;
    InputControl* current_ = nullptr;
    int helpContext_ = 0;
    int scale_ = 100;
    bool closing_ = false;
    bool anchorsFixed_ = false;
    bool endProcsDone_ = false;
};

}  // namespace kavlen
