#pragma once
// The inventory list ("Inventurní stav"): per item the recorded stock against
// the quantity counted at the stocktaking, which the user enters as stock
// documents of movement type 4 in the working month; shortage ("manko") or
// excess ("více") and the values; each warehouse ends with its totals and the
// signature texts of blocks 17 and 18 of KAVLEN.RES.
//
// With INVENTURA "NEZUST" the recorded columns stay blank; the choice "ANO"
// of the sort dialog (windows/reports/stock/inventory_list.h) prints them
// for this run only.

#include <string>

#include "reports/stock/stock_list_report.h"

namespace kavlen {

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

}  // namespace kavlen
