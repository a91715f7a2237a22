/*
 * Lets the user type a scale in per cent and see it applied to the dialog itself before it is
 * accepted. Enter in the field or leaving it runs CheckField through the event filter, which
 * either shows an error or calls Preview; OK runs the same check before closing. AskScale wraps
 * this in a modal run and hands the number back only after OK.
 */
#include "ui/screen/zoom_dialog.h"

#include <QApplication>
#include <QEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <algorithm>
#include <string>

#include "base/messages/message_box.h"
#include "base/text/code_page.h"
#include "base/text/code_page_literal.h"
#include "ui/screen/main_window_hooks.h"
#include "ui/screen/screen_text.h"

namespace kavlen {
namespace {

// ScreenToQString expects the screen code page, so the text goes through FileToScreen first.
QString Stored(std::string_view text) {
    return ScreenToQString(FileToScreen(text));
}

}  // namespace

TZvetseni::TZvetseni(QWidget* owner, int percent) : QDialog(owner) {
    setWindowTitle(Stored("Zvětšení"_kam));
    setWindowFlags(windowFlags() | Qt::WindowSystemMenuHint | Qt::WindowContextHelpButtonHint);
    auto* label = new QLabel(Stored("Procento zvětšení:"_kam), this);
    label->setGeometry(8, 12, 120, 20);
    ProcE = new QLineEdit(this);
    ProcE->setObjectName(QStringLiteral("ProcE"));
    ProcE->setMaxLength(3);
    ProcE->setFont(QFont(QStringLiteral("Courier New"), 10));
    ProcE->setGeometry(132, 10, 48, 22);
    ProcE->setText(QString::number(percent));
    ProcE->installEventFilter(this);
    label->setBuddy(ProcE);
    Rozlis = new QLabel(this);
    const QSize screen =
        QApplication::primaryScreen() ? QApplication::primaryScreen()->size() : QSize();
    Rozlis->setText(Stored("Rozlišeni: "_kam) + QString::number(screen.width()) +
                    QStringLiteral(" x ") + QString::number(screen.height()) +
                    Stored(" pixelů"_kam));
    Rozlis->setGeometry(192, 12, 200, 20);
    Sample = new QPlainTextEdit(this);
    Sample->setPlainText(
        Stored("Toto je text pro testování.\n\nAaBbCcDdEeFfGgHhIiJjKkLlMmNnOoP\n"
               "pQqRrSsTtUuVvXxZzYy\n\n0123456789"_kam));
    Sample->setEnabled(false);
    Sample->setGeometry(8, 40, 384, 120);
    OKButton = new QPushButton(Stored("&OK"_kam), this);
    OKButton->setGeometry(132, 168, 80, 26);
    OKButton->setDefault(false);
    // QPushButton turns autoDefault on inside a dialog. It is off for all three buttons so that
    // Enter previews the number instead of pressing a button.
    OKButton->setAutoDefault(false);
    CancelButton = new QPushButton(Stored("&Zrušit"_kam), this);
    CancelButton->setGeometry(220, 168, 80, 26);
    CancelButton->setAutoDefault(false);
    HelpButton = new QPushButton(Stored("&Pomoc"_kam), this);
    HelpButton->setGeometry(308, 168, 80, 26);
    HelpButton->setAutoDefault(false);
    connect(OKButton, &QPushButton::clicked, this, &TZvetseni::accept);
    connect(CancelButton, &QPushButton::clicked, this, &TZvetseni::reject);
    connect(HelpButton, &QPushButton::clicked, this, [this] {
        // The property is read at the click because AskScale sets it after construction; unset, it
        // gives 0.
        if (HelpCalls.showHelp) HelpCalls.showHelp(property("helpContext").toInt());
    });
    // The first Preview records the unscaled look, so every child and the designed size must be in
    // place before it. Otherwise later zooms would start from a wrong base.
    resize(400, 202);
    Preview(percent);
    ProcE->setFocus();
    ProcE->setSelection(0, 3);
}

int TZvetseni::Percent() const {
    bool ok = false;
    const int value = ProcE->text().trimmed().toInt(&ok);
    // The 0 for unreadable text lies below kMinimum, so CheckField rejects it like any other
    // number out of range.
    return ok ? value : 0;
}

void TZvetseni::Preview(int percent) {
    unscaled_.Apply(this, percent / 100.0);
    if (const QWidget* main = MainWindowWidget) {
        // The size is read after scaling: at 150 per cent the 400 wide dialog is 600, and over a
        // main window 1000 wide it starts 200 from the left. A dialog larger than the main window
        // starts at its corner.
        const int left = std::max(0, (main->width() - width()) / 2);
        const int top = std::max(0, (main->height() - height()) / 2);
        move(main->mapToGlobal(QPoint(0, 0)) + QPoint(left, top));
    }
}

bool TZvetseni::CheckField() {
    // Moving the focus to an error box sends the field a FocusOut, which would start a second
    // check and a second box; the flag ends that inner call at once.
    if (checking_) return true;
    checking_ = true;
    const int value = Percent();
    const bool inRange = value >= kMinimum && value <= kMaximum;
    if (!inRange) {
        ShowErrorBox("Hodnota musí být v intervalu: ("_kam.str() + std::to_string(kMinimum) + "," +
                     std::to_string(kMaximum) + ")");
        ProcE->setFocus();
    } else {
        Preview(value);
    }
    // The field holds at most three characters, so this selects all of it and the next digit typed
    // replaces the number.
    ProcE->setSelection(0, 3);
    checking_ = false;
    return inRange;
}

bool TZvetseni::eventFilter(QObject* watched, QEvent* event) {
    if (watched == ProcE) {
        if (event->type() == QEvent::KeyPress) {
            const int key = static_cast<QKeyEvent*>(event)->key();
            if (key == Qt::Key_Return || key == Qt::Key_Enter) {
                CheckField();
                // Enter is consumed here and never reaches the dialog's own key handling.
                return true;
            }
        } else if (event->type() == QEvent::FocusOut && isVisible()) {
            // Unlike Enter, the FocusOut is passed on afterwards, as the field needs it for its
            // own handling.
            CheckField();
        }
    }
    return QDialog::eventFilter(watched, event);
}

// A number outside the range is never returned: OK checks the field first.
void TZvetseni::accept() {
    if (!CheckField()) return;
    QDialog::accept();
}

bool AskScale(std::int16_t& percent, int helpContext) {
    TZvetseni dialog(MainWindowWidget, percent);
    dialog.setProperty("helpContext", helpContext);
    if (dialog.exec() != QDialog::Accepted) return false;
    // The dialog is closed but still exists, so its field can be read. The accepted number is at
    // most 300 and fits 16 bits; on cancel the caller's value stays untouched.
    percent = static_cast<std::int16_t>(dialog.Percent());
    return true;
}

}  // namespace kavlen
