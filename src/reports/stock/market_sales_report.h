#pragma once
// "Rekapitulace prodeje v tržních cenách": per card the sales of the month
// against the cost of the sold quantity at the card's average issue price,
// with the profit and its percent; totals per material group and overall,
// a new page per warehouse.

#include "reports/stock/stock_list_report.h"

namespace kavlen {

// The profit of a card: cost of the sold quantity at the average issue price
// (0 without issues), the profit and its percent (0 without cost).
struct MarketProfit {
    long double issuePrice = 0, cost = 0, profit = 0, percent = 0;
};
MarketProfit MarketProfitOf(long double issuesQuantity, long double issuesValue,
                            long double salesQuantity, long double salesValue);

class TMarketSalesReport : public TStockListReport {
public:
    explicit TMarketSalesReport(int scope);

    void Setup() override;
    void ReadRecord() override;
    void PrintRecord() override;
    void PrintTotals() override;
    void CardConverted(const StockCardRecord& card) override;

    Real48 PurchaseCost{};
    long double AverageIssuePrice = 0;
    long double AverageSalePriceOfCard = 0;

protected:
    void GroupHeader(TLineReport& report) override;
    void GroupFooter(TLineReport& report) override;

private:
    std::string SumPart(int level);
};

// 158 (2).
void RunMarketSalesRecap(int scope);

}  // namespace kavlen
