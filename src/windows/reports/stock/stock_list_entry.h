#pragma once
// The entry of the balance list family (reports/stock/stock_list_report.h):
// the run's switches from the command's flags, with the firm that transfers
// nothing to the accounts and keeps sale-price levels first the dialog
// "Volba ceny do sestavy", then the report dialog of the balance list or
// the opening state.

#include "ui/dialogs/dialog_set.h"

namespace kavlen {

class TRadioButtons;

// "Volba ceny do sestavy": "Skladová cena" and one "Prodejní cena" per
// configured sale-price level.
class TSelekceCenyDlg : public TDialogSet {
public:
    TSelekceCenyDlg();
    TRadioButtons* Cena = nullptr;
};

// Runs TSelekceCenyDlg: on OK with a sale price sets StockRun.priceChosen
// and priceLevel.
void ChooseReportPrice();

// (scope, flags, totals only): 1300 (2, 0x02, 0), 388 (2, 0x82, 0),
// 456 (2, 0x82, 1), 4560 (2, 0xA2, 0), 412 (2, 0x42, 0), 4121 (2, 0x182, 0),
// "s prodejními cenami" (2, 0x12, 0), the card list's 181 (1, 0x02, 0) and
// 189 (1, 0x01, 0). Scope 1 is the current warehouse, 2 every warehouse of
// the list; the flags are StockListFlag's.
void PrintStockList(int scope, int flags, int totalsOnly);

}  // namespace kavlen
