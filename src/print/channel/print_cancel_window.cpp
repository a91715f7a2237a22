/*
 * Lets the user stop a print run from a small window while the program is busy printing. A click
 * only sets a flag, and it can arrive only while events are processed, so the printing loop has to
 * keep calling PrintCancelPressed. Opening clears the flag, and closing frees the window but
 * leaves the flag readable.
 */
#include "print/channel/print_cancel_window.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QLabel>
#include <QPushButton>

#include "base/text/code_page_literal.h"
#include "print/channel/print_channel.h"
#include "print/channel/windows_printer.h"
#include "ui/screen/main_window_hooks.h"
#include "ui/screen/screen_text.h"

namespace kavlen {

bool PrintCancelRequested = false;

namespace {

TZrusTisk* cancelWindow = nullptr;
// Starts out invalid, so the first poll runs the events at once.
QElapsedTimer sincePump;

QLabel* MakeLabel(QWidget* parent, const QString& text, int x, int y, int width) {
    auto* label = new QLabel(text, parent);
    label->setGeometry(x, y, width, 20);
    return label;
}

}  // namespace

TZrusTisk::TZrusTisk(std::string_view jobName) : QDialog(MainWindowWidget) {
    PrintCancelRequested = false;
    setWindowTitle(QStringLiteral("Tisk"));
    // Modal, so that it sits above the modal progress window of the print
    // run, which would otherwise block its button.
    setWindowModality(Qt::ApplicationModal);
    resize(360, 110);
    MakeLabel(this, ScreenToQString("Tiskárna :"_win), 10, 10, 80);
    Tiskarna = MakeLabel(this, ScreenToQString(CurrentWindowsPrinterName()), 95, 10, 255);
    MakeLabel(this, ScreenToQString("Úloha :"_win), 10, 35, 80);
    Uloha = MakeLabel(this, ScreenToQString(jobName), 95, 35, 255);
    ZrusitTisk = new QPushButton(ScreenToQString("Zrušit tisk"_win), this);
    ZrusitTisk->setObjectName(QStringLiteral("ZrusitTisk"));
    ZrusitTisk->setGeometry(130, 70, 100, 25);
    connect(ZrusitTisk, &QPushButton::clicked, this, [] { PrintCancelRequested = true; });
}

void OpenPrintCancelWindow(std::string_view screenJobName) {
    // Cleared before the early return, so that a run without a window does not inherit an earlier
    // cancel.
    PrintCancelRequested = false;
    if (!qApp || cancelWindow) return;
    cancelWindow = new TZrusTisk(screenJobName);
    cancelWindow->show();
    // Gives the window a chance to appear before printing keeps the program busy.
    QCoreApplication::processEvents();
}

void ClosePrintCancelWindow() {
    delete cancelWindow;
    cancelWindow = nullptr;
}

bool PrintCancelPressed() {
    // At most every 50 ms, so that a long job is not slowed by the pump.
    if (cancelWindow && (!sincePump.isValid() || sincePump.elapsed() >= 50)) {
        // Restarted before the events run, so that a poll made from one of their handlers does not
        // run them again straight away.
        sincePump.start();
        QCoreApplication::processEvents();
    }
    return PrintCancelRequested;
}

void AbortWindowsPrintJob() {
    if (CurrentPrinterDevice().JobActive()) CurrentQPrinter().abort();
}

}  // namespace kavlen
