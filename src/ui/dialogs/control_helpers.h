#pragma once
// Small routines on controls and forms.

#include <cstdint>
#include <stdexcept>
#include <vector>

class QLineEdit;
class QWidget;

namespace kavlen {

// The text of an edit control that is no integer.
class ConversionError : public std::invalid_argument {
public:
    using std::invalid_argument::invalid_argument;
};

// The control's top + height.
int ControlBottom(const QWidget& control);
// Top + height of the application's main window, or of the active window
// when there is no main window; 0 when there is neither.
int MainFormBottom();
// The components of a form, in component order: the widgets the form was
// built from, each parent's in the order they were made, a container's
// (plain widget, frame, group box) followed by its own. The inner parts of a
// control (a combo's list, a radio group's buttons, a status bar's panels)
// are no components of the form; nor are other windows.
std::vector<QWidget*> FormComponents(const QWidget* form);
// ComponentNumber: the component's index among the form's components; their
// count when it is none of them.
int ComponentNumber(const QWidget* form, const QWidget* component);
// IsInputControl: whether component n of the form is an input control (a
// typed field, radio group, check-box group, single check box, combo or
// memo); false for an index out of range.
bool IsInputControl(const QWidget* form, int index);

// 0 for an empty text, else the text as a signed 32-bit integer (blanks before
// it allowed); a text that is no such integer throws ConversionError.
std::int32_t EditToInt(const QLineEdit& edit);

}  // namespace kavlen
