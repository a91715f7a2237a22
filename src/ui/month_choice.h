#pragma once
// The month choice of the reports: TMesiceDlg, "Výběr dat v měsících:" with
// one check box per month from January to the working month, and
// ChooseMonths, which runs it.

#include <cstdint>
#include <string_view>

#include "ui/dialog_set.h"

namespace kavlen {

class TCheckBoxes;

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
    void FocusMoved(QWidget* from, QWidget* to);
    bool focusEnteredOnce_ = false;
};

// The set starts as the working month alone (bit month - 1); true and the
// chosen set when the dialog ends with OK. helpContext 0 is the dialog's own.
bool ChooseMonths(std::uint16_t& months, int workingMonth, int helpContext, std::string_view storedTitle);

}  // namespace kavlen
