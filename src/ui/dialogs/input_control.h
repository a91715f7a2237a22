#pragma once
// InputControl: what every input control of an edit dialog has in common (the
// typed field, the choice controls and the memo): the bytes it takes from the
// dialog's record, its place in the component order and the tab order, the
// mouse filter, and the question whether it may take the focus.
//
// Component order is the order of construction: every input control takes
// the next serial number when it is made, and the dialogs walk their input
// controls by it. An input control's tab order is its position among the
// input controls of its parent, by default the order in which they were made;
// the dialog checks that rule when it is built (ui/dialogs/dialog_set.h).

#include <QObject>
#include <cstdint>
#include <vector>

class QWidget;
class QEvent;

namespace kavlen {

class TEParent;

class InputControl {
public:
    explicit InputControl(QWidget* self);
    virtual ~InputControl();
    InputControl(const InputControl&) = delete;
    InputControl& operator=(const InputControl&) = delete;

    // Bytes taken from the dialog's record, and the moves in and out of them.
    virtual std::uint16_t DataSize() const = 0;
    virtual void SetData(const std::uint8_t* field) = 0;
    virtual void GetData(std::uint8_t* field) = 0;

    // Whether the control may take the focus now: enabled, visible, a tab
    // stop, and in an edit dialog the owner's CanEnter.
    virtual bool CanFocus();

    // MouseSensible: off after construction; presses reach the control only when on.
    virtual void SetMouseSensible(bool on) { mouseSensible_ = on; }
    bool MouseSensible() const { return mouseSensible_; }

    // Whether the control is in the tab order (NoEdit takes it out).
    virtual void SetTabStop(bool on);
    // Whether a click may give the control the focus by itself; a control
    // that answers no gets it from the keyboard and through its form's
    // ClickInto.
    virtual bool ClickFocusAllowed() const { return true; }
    bool TabStop() const { return tabStop_; }
    // The widgets that take the focus for the control, in tab order (a
    // group's buttons); the control itself by default.
    virtual std::vector<QWidget*> FocusStops();

    QWidget* Widget() const { return self_; }
    int TabOrder() const { return tabOrder_; }
    void SetTabOrder(int order) { tabOrder_ = order; }
    std::uint64_t ComponentSerial() const { return serial_; }
    // The edit dialog (or other TEParent form) the control sits on; null when none.
    TEParent* OwnerForm() const;
    // Set by the edit dialog: the control asks it CanEnter and CanLeave.
    bool InEditDialog = false;

    static InputControl* Of(QObject* object);

protected:
    // Puts the mouse filter on a widget of the control (the control itself,
    // or a button of a group).
    void FilterMouseOf(QWidget* widget);

private:
    QWidget* self_;
    std::uint64_t serial_;
    int tabOrder_ = 0;
    bool mouseSensible_ = false;
    bool tabStop_ = true;
};

}  // namespace kavlen
