#pragma once
// The working-period dialog: makes a chosen month and year the
// installation's current period (main-menu command 409, and start-up when no
// period is open yet).

#include <cstdint>
#include <functional>
#include <string_view>

#include "ui/dialogs/edit_dialog.h"

class QWidget;

namespace kavlen {

class TInpStr;

#pragma pack(push, 1)
struct PeriodChoiceRecord {
    std::uint16_t month = 0;
    std::uint16_t year = 0;  // four digits
};
#pragma pack(pop)

// "Evidenční období": "měsíc:" (1 to 12) and "rok:". Enter in the year
// confirms the dialog (as OK does), so a proposed period takes two Enters.
class TEditObdobi : public TEditDialog {
    Q_OBJECT
public:
    explicit TEditObdobi(QWidget* owner);
    TInpStr* InpStr1 = nullptr;  // month
    TInpStr* InpStr2 = nullptr;  // year
    bool ValidCheck(int fieldNumber) override;

protected:
    bool FormKeyDown(QKeyEvent* event) override;
};

// The period the dialog opens with: the installation's current one, or this
// month when the installation has none yet.
PeriodChoiceRecord ProposedPeriod();

// Lets the user choose the period; on OK closes the month's documents with
// their backup, stores the period in the parameter file, sets the working
// month and year and makes sure the period's files exist (the documents,
// invoices, the current warehouse's cards, the working year's received
// orders, in January born with the open orders of the year before).
// True when a period was chosen.
bool ChooseWorkingPeriod();

}  // namespace kavlen
