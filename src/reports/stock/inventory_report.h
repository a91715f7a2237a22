#pragma once
// The inventory list ("Inventurní stav"): per item the recorded stock against
// the quantity counted at the stocktaking, which the user enters as stock
// documents of movement type 4 in the working month; shortage ("manko") or
// excess ("více") and the values; each warehouse ends with its totals and the
// signature texts of blocks 17 and 18 of KAVLEN.RES.
//
// With INVENTURA "NEZUST" the recorded columns stay blank; the choice "ANO"
// of the sort dialog prints them for this run only.

#include <string>

#include "reports/stock/stock_list_report.h"
#include "ui/dialogs/dialog_set.h"

namespace kavlen {

class TRadioButtons;

class TInventoryReport : public TStockListReport {
public:
    // By the yearly opening state the card's opening stands for its balance.
    TInventoryReport(int scope, bool byYearlyOpening);

    void Setup() override;
    void PrepareData() override;
    void PrintRecord() override {}
    void PrintTotals() override {}

protected:
    void GroupHeader(TLineReport& report) override;
    void GroupFooter(TLineReport& report) override;

private:
    void AddCountedLines();

    int lineNumber_ = 0;
    std::string itemLine_;
    std::string shelfText_;
    long double price_ = 0;
    Real48 countedValueSource_{};
};

// "Volba třídícího údaje": the sort ("regál", "položka") and whether the
// balances print ("NE", "ANO").
class TTriHleDlg : public TDialogSet {
public:
    TTriHleDlg(bool shelves, bool hideBalance);
    TRadioButtons* Trideni = nullptr;
    TRadioButtons* Zustatek = nullptr;
};

// 1350 (2), 417 (0x82: by the yearly opening) and the card list's 183 (1).
void PrintInventoryList(int argument);

}  // namespace kavlen
