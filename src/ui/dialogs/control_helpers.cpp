/*
 * Walks a form's widget tree to number its components, and offers small helpers for control
 * positions and for reading integers from edits. FormComponents builds the list afresh on each
 * call; ComponentNumber and IsInputControl both index into that list, so their numbers agree only
 * while the form's widgets stay the same.
 */
#include "ui/dialogs/control_helpers.h"

#include <QApplication>
#include <QFrame>
#include <QGroupBox>
#include <QLineEdit>
#include <QMainWindow>

#include <string>

#include "ui/dialogs/input_control.h"
#include "ui/screen/screen_text.h"

namespace kavlen {

namespace {

// Widgets whose children are components of the form too.
bool IsContainer(const QWidget* w) {
    // This test must come first: TRadioButtons and TCheckBoxes are group boxes as well, and
    // without it their buttons would be counted as components.
    if (InputControl::Of(const_cast<QWidget*>(w)) != nullptr) return false;
    const QMetaObject* meta = w->metaObject();
    // Comparing meta-objects matches the exact class, so a QLabel, which derives from QFrame, is
    // no container; the cast for group boxes accepts subclasses too.
    return meta == &QWidget::staticMetaObject || meta == &QFrame::staticMetaObject ||
           qobject_cast<const QGroupBox*>(w) != nullptr;
}

void CollectComponents(const QWidget* parent, std::vector<QWidget*>& out) {
    for (QObject* child : parent->children()) {
        auto* w = qobject_cast<QWidget*>(child);
        if (w == nullptr || w->isWindow()) continue;
        // The parent is added before its children, which gives the depth-first order that
        // component numbers rely on.
        out.push_back(w);
        if (IsContainer(w)) CollectComponents(w, out);
    }
}

}  // namespace

std::vector<QWidget*> FormComponents(const QWidget* form) {
    std::vector<QWidget*> components;
    if (form) CollectComponents(form, components);
    return components;
}

int ComponentNumber(const QWidget* form, const QWidget* component) {
    const std::vector<QWidget*> components = FormComponents(form);
    for (std::size_t i = 0; i < components.size(); ++i)
        if (components[i] == component) return static_cast<int>(i);
    return static_cast<int>(components.size());
}

bool IsInputControl(const QWidget* form, int index) {
    const std::vector<QWidget*> components = FormComponents(form);
    if (index < 0 || index >= static_cast<int>(components.size())) return false;
    return InputControl::Of(components[static_cast<std::size_t>(index)]) != nullptr;
}

int ControlBottom(const QWidget& control) {
    return control.y() + control.height();
}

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
    // The sign is consumed here, so "-12" leaves i on the 1; a second sign would end the digit
    // loop at once and be rejected.
    if (i != std::string::npos && (text[i] == '-' || text[i] == '+')) negative = text[i++] == '-';
    std::int64_t value = 0;
    std::size_t digits = 0;
    for (; i != std::string::npos && i < text.size() && text[i] >= '0' && text[i] <= '9';
         ++i, ++digits) {
        value = value * 10 + (text[i] - '0');
        // Stopping above 2^31 keeps a long run of digits from overflowing value. Exactly 2^31
        // passes, because "-2147483648" is valid; without the minus it fails the range check
        // below.
        if (value > std::int64_t{1} << 31) break;
    }
    if (negative) value = -value;
    // Blanks alone give no digits, and "12 " or "12a" leaves i short of the end, so all of these
    // throw.
    if (digits == 0 || i != text.size() || value < INT32_MIN || value > INT32_MAX)
        throw ConversionError("'" + text + "' is not a valid integer value");
    return static_cast<std::int32_t>(value);
}

}  // namespace kavlen
