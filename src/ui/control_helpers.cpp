#include "ui/control_helpers.h"

#include <QApplication>
#include <QLineEdit>
#include <QMainWindow>

#include <string>

#include "ui/screen_text.h"

namespace kavlen {

int ControlBottom(const QWidget& control) { return control.y() + control.height(); }

int MainFormBottom() {
    const QWidget* form = nullptr;
    for (QWidget* w : QApplication::topLevelWidgets()) {
        if (qobject_cast<QMainWindow*>(w)) {
            form = w;
            break;
        }
    }
    if (!form) form = QApplication::activeWindow();
    return form ? form->y() + form->height() : 0;
}

std::int32_t EditToInt(const QLineEdit& edit) {
    const std::string text = QStringToScreen(edit.text());
    if (text.empty()) return 0;
    std::size_t i = text.find_first_not_of(' ');
    bool negative = false;
    if (i != std::string::npos && (text[i] == '-' || text[i] == '+')) negative = text[i++] == '-';
    std::int64_t value = 0;
    std::size_t digits = 0;
    for (; i != std::string::npos && i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i, ++digits) {
        value = value * 10 + (text[i] - '0');
        if (value > std::int64_t{1} << 31) break;
    }
    if (negative) value = -value;
    if (digits == 0 || i != text.size() || value < INT32_MIN || value > INT32_MAX)
        throw ConversionError("'" + text + "' is not a valid integer value");
    return static_cast<std::int32_t>(value);
}

}  // namespace kavlen
