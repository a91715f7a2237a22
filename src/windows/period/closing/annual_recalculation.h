#pragma once
// The annual recalculation (447): the months of the working year from a
// chosen one up to the working month rebuilt in calendar order, each from
// the month before (month_recalculation.h), each handed to the accounting
// system again when asked. At site 517, starting in January, an item
// without a year opening that a month starts anew takes the unit price of
// its first receipt of the year as its average.
//
//     AnnualRecalculation();                 // the dialog, the months, the message
//     RecalculateYearFrom(3, false);         // March to the working month, no transfer
//
// Crashes. Each month is rebuilt by RecalculateMonth under its own marker,
// so a run that dies leaves every month rebuilt, as it was, or (the month it
// died in) to be put back: by any station's start, by any run that builds on
// that month (another station's recalculation of a later month carries from
// it) and by the opening of its documents, whichever comes first, so that no
// later month is built from it half done. A repeated run from the same month
// gives the uninterrupted result.

#include <optional>
#include <string>
#include <string_view>

#include "ui/dialogs/dialog_set.h"

namespace kavlen {

class TRadioButtons;

#pragma pack(push, 1)
struct AnnualRecalculationRecord {
    std::int16_t firstMonth;  // 0 = January
    std::int16_t noTransfer;  // 0 "Ano", 1 "Ne"
};
#pragma pack(pop)

// "Parametry ročního přepočítání".
class TRocniPrepDlg : public TDialogSet {
    Q_OBJECT
public:
    explicit TRocniPrepDlg(QWidget* owner);

    TRadioButtons* Mesice = nullptr;
    TRadioButtons* Prevod = nullptr;
};

// The dialog; false on Cancel. A disabled transfer answers "Ne".
bool AskAnnualParameters(int& firstMonth, bool& transfer);

// Command 447.
void AnnualRecalculation();
// The months from `firstMonth` (1..12) to the working month M, each handed
// to the accounting system when `transfer`; the working month is M again at
// the end. Returns the months whose recalculation found a negative balance,
// as the message text (" " + month name for each, screen code page). A month
// whose recalculation failed (reported, that month put back) stops the run:
// no later month, transfer or price-list rebuild follows, and `failed` is set.
std::string RecalculateYearFrom(int firstMonth, bool transfer, bool* failed = nullptr);

// The first-receipt prices of site 517 (a run from January only).
void CollectFirstReceiptPrices();
void FreeFirstReceiptPrices();
// The unit price of the item's first receipt of the year in this warehouse;
// nothing when no list was collected or it does not hold the item.
std::optional<double> FirstReceiptPrice(std::string_view warehouse, std::string_view itemKeyText);

}  // namespace kavlen
