/*
 * Builds bare widgets and moves text between the code pages and Qt strings. Screen text reaches a
 * QString in one step, while file text goes through the screen code page on its way in and out.
 * The widgets come back without a parent, so the caller has to place them in a dialog or delete
 * them.
 */
#include "windows/tools/settings_widgets.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QStringList>

#include "base/text/code_page.h"
#include "base/text/text_routines.h"
#include "core/param_sections.h"
#include "ui/screen/screen_text.h"

namespace kavlen {

QString S(const std::string& screenText) {
    return ScreenToQString(screenText);
}

QLineEdit* Edit(int length, bool digits) {
    auto* e = new QLineEdit;
    e->setMaxLength(length);
    // With a length of 4 the mask becomes 9999, which keeps anything but digits out.
    if (digits) e->setInputMask(QString(length, QLatin1Char('9')));
    e->setMaximumWidth(12 * length + 16);
    return e;
}

QComboBox* Combo(std::initializer_list<std::string> items) {
    auto* c = new QComboBox;
    for (const std::string& item : items) c->addItem(S(item));
    return c;
}

int Number(const QLineEdit* e) {
    return TextToInt(QStringToScreen(e->text().trimmed()));
}

void SetBit(int& mask, int bit, bool on) {
    mask = on ? (mask | bit) : (mask & ~bit);
}

QString Stored(const std::string& fileText) {
    return ScreenToQString(ConvertCP(fileText, FileCodePage, ScreenCodePage));
}
std::string ToStored(const QString& text) {
    return ConvertCP(QStringToScreen(text), ScreenCodePage, FileCodePage);
}

QPlainTextEdit* Memo(int lines) {
    auto* m = new QPlainTextEdit;
    m->setLineWrapMode(QPlainTextEdit::NoWrap);
    m->setMinimumHeight(18 * lines + 10);
    return m;
}

// Empty lines at the end are dropped before the join, so "a", "", "b", "" shows as three lines and
// the blank one inside stays.
QString MemoText(const std::vector<std::string>& lines) {
    QStringList list;
    for (const std::string& line : lines) list << Stored(line);
    while (!list.isEmpty() && list.back().isEmpty()) list.pop_back();
    return list.join(QLatin1Char('\n'));
}

// MemoLine is asked for line n + 1, as n counts from 0. The text is converted before the cut, so
// the limit of 76 applies to its stored form.
std::string MemoLineOf(const QPlainTextEdit* memo, int n) {
    return MemoLine(n + 1, ToStored(memo->toPlainText()), 76);
}

}  // namespace kavlen
