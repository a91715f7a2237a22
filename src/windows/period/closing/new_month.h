#pragma once
// The new month (171): the working month is closed and the next one opened.
// Every warehouse's cards are carried (warehouse_carry_over.h), at the turn
// of the year through the transfer bridge and the zero-balance choice; the
// period of KS3PAR.000 moves on only after every warehouse is in; the new
// month's document and invoice files are made and the price list rebuilt.
//
// A refused, cancelled, failed or interrupted close leaves the closing month
// as it was and the period where it was; the new month's card files a run
// wrote before it stopped are whole files and are written again by the
// next run. KS3PAR.000 takes the new period as the run's last write: the
// packaging carry-over, the blocking cards and, at the turn of the year,
// the carry of cashiers, series and order files come before it, so a new
// period that KS3PAR.000 names has all of them.

#include <QDialog>

#include "ui/screen/opener_dialog.h"

class QButtonGroup;
class QLabel;
class QProgressBar;
class QPushButton;

namespace kavlen {

// "Zahájení nového roku": 0 "vyřadit vše", 1 "ponechat vše"; the third item
// is shown disabled.
class TNovyRokDlg : public OpenerDialog {
public:
    TNovyRokDlg();
    QButtonGroup* RadioButtons1() const { return choice_; }

private:
    QButtonGroup* choice_;
};

// Asks the new-year choice when `month` (the new month) is January; true on
// OK or without asking.
bool AskNewYearChoice(int& choice, int month);

// "Nový měsíc": the two lines of the close, a progress bar, "&Ano" and "&Ne".
class TOknoReorg : public OpenerDialog {
public:
    TOknoReorg(int newMonth, int newYear2);
    QLabel* T() const { return text_; }
    QPushButton* Ano() const { return yes_; }
    QPushButton* Ne() const { return no_; }
    // True when the run switched the period.
    bool Switched() const { return switched_; }
    // "Opravdu?" and, on Yes, RunNewMonth; No closes as cancelled.
    void EndOfExecute();
    void RunNewMonth();

private:
    int newMonth_, newYear_;
    bool switched_ = false;
    QLabel* text_;
    QProgressBar* slideBar_;
    QPushButton* yes_;
    QPushButton* no_;
};

// The carry-over of every warehouse, the new period's files and the switch
// of the period, without a window (the window's RunNewMonth runs it). False
// when a warehouse failed or the bridge refused: the period stays.
bool CarryWarehousesAndSwitchPeriod(int choice, int newMonth, int newYear2);

// Command 171.
void StartNewMonth();

}  // namespace kavlen
