#pragma once
// Small routines on controls and forms.

#include <cstdint>
#include <stdexcept>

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
// 0 for an empty text, else the text as a signed 32-bit integer (blanks before
// it allowed); a text that is no such integer throws ConversionError.
std::int32_t EditToInt(const QLineEdit& edit);

}  // namespace kavlen
