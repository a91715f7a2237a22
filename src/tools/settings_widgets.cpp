/*
 * Creates the settings dialogs' parentless input widgets, which the caller must place or own, and
 * converts between their Qt texts and screen text.
 */
#include "tools/settings_widgets.h"

#include <QComboBox>
#include <QLineEdit>

#include "base/text_routines.h"
#include "ui/screen_text.h"

namespace kavlen {

QString S(const std::string& screenText) { return ScreenToQString(screenText); }

QLineEdit* Edit(int length, bool digits) {
    auto* e = new QLineEdit;
    e->setMaxLength(length);
    if (digits) e->setInputMask(QString(length, QLatin1Char('9')));
    e->setMaximumWidth(12 * length + 16);
    return e;
}

QComboBox* Combo(std::initializer_list<std::string> items) {
    auto* c = new QComboBox;
    for (const std::string& item : items) c->addItem(S(item));
    return c;
}

int Number(const QLineEdit* e) { return TextToInt(QStringToScreen(e->text().trimmed())); }

// The bit is given as a mask, not a position: clearing 4 in 5 leaves 1.
void SetBit(int& mask, int bit, bool on) { mask = on ? (mask | bit) : (mask & ~bit); }

}  // namespace kavlen
