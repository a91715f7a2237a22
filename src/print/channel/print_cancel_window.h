#pragma once
// TZrusTisk, the window shown while a job goes to a Windows printer: the
// printer's full name, the job's name and one button "Zrušit tisk", which
// sets PrintCancelRequested. The printing loop asks the flag once per line or
// record (after letting the window's events run).

#include <QDialog>
#include <string>
#include <string_view>

class QLabel;
class QPushButton;

namespace kavlen {

// Set by "Zrušit tisk"; cleared when a cancel window is made.
extern bool PrintCancelRequested;

class TZrusTisk : public QDialog {
    Q_OBJECT
public:
    // Job name: a screen text.
    explicit TZrusTisk(std::string_view jobName);
    QLabel* Tiskarna;
    QLabel* Uloha;
    QPushButton* ZrusitTisk;
};

// Shows the program's cancel window (one at a time) for the job; the close
// frees it. Both do nothing without a running QApplication.
void OpenPrintCancelWindow(std::string_view screenJobName);
void ClosePrintCancelWindow();
// Lets the cancel window's events run; true once "Zrušit tisk" was pressed.
bool PrintCancelPressed();
// Discards the pages of the running Windows print job where the printer
// allows it; closing the output then ends the job.
void AbortWindowsPrintJob();

}  // namespace kavlen
