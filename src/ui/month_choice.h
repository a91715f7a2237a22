#pragma once
// The month choice of the reports: TMesiceDlg, "Výběr dat v měsících:" with
// one check box per month from January to the working month, and
// ChooseMonths, which runs it.

#include <QObject>
#include <cstdint>
#include <functional>
#include <memory>
#include <string_view>

#include "ui/dialogs/dialog_set.h"

namespace kavlen {

class TCheckBoxes;

// The month group's Enter event: focus coming into the group from outside it
// calls `enter` (which moves it to the last box, the working month); moving
// between the group's boxes is left alone. Keep it as a member of the dialog
// so that it stops listening before the dialog's controls go.
class MonthGroupEnter : public QObject {
public:
    MonthGroupEnter(TCheckBoxes* group, std::function<void()> enter);
    ~MonthGroupEnter() override;

private:
    void FocusMoved(QWidget* from, QWidget* to);
    TCheckBoxes* group_;
    std::function<void()> enter_;
    bool enteredOnce_ = false;
};

// Moves the focus to the group's last box, when it has one.
void FocusLastMonth(TCheckBoxes& group);

class TMesiceDlg : public TDialogSet {
    Q_OBJECT
public:
    // caption: a stored text (file code page). workingMonth outside 1..12
    // offers January alone.
    TMesiceDlg(bool ownedByMainWindow, std::string_view caption, int workingMonth);
    ~TMesiceDlg() override;

    TCheckBoxes* Mesice = nullptr;

    // The checked months: bit m - 1 for month m.
    std::uint16_t MonthSet() const;
    void SetMonthSet(std::uint16_t months);
    // Focus entering the group goes to the last box (the working month).
    void MesiceEnter();

private:
    std::unique_ptr<MonthGroupEnter> mesiceEnter_;
};

// The set starts as the working month alone (bit month - 1); true and the
// chosen set when the dialog ends with OK. helpContext 0 is the dialog's own.
bool ChooseMonths(std::uint16_t& months, int workingMonth, int helpContext,
                  std::string_view storedTitle);

}  // namespace kavlen
