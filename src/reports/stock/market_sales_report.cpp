// The sales recapitulation in market prices.

#include "reports/stock/market_sales_report.h"

#include "base/numbers/real48.h"
#include "base/text/code_page.h"
#include "base/text/code_page_literal.h"
#include "base/text/text_routines.h"
#include "codelists/accounting/accounting_tables.h"
#include "core/program/item_keys.h"
#include "core/program/working_period.h"
#include "print/report_print_dialog.h"

namespace kavlen {

// Prints the sales of each stock card against their cost at the card's average issue price.
// MarketProfitOf does the arithmetic both when a card is converted and when its record is read
// back, and the print methods work from Rec, the report's own fields and the sums. The shared
// StockRun must be reset before the report is constructed, and Setup must follow before the dialog
// runs it.
MarketProfit MarketProfitOf(long double issuesQuantity, long double issuesValue,
                            long double salesQuantity, long double salesValue) {
    MarketProfit p;
    p.issuePrice = issuesQuantity == 0 ? 0.0L : issuesValue / issuesQuantity;
    // The cost is rounded before it is subtracted, so profit and percent follow from the cost as
    // printed. Issues of 10 for 500 give a price of 50; 4 sold for 260 then cost 200, leaving a
    // profit of 60, which is 30 % of the cost.
    p.cost = RoundMoney(salesQuantity * p.issuePrice);
    p.profit = salesValue - p.cost;
    p.percent = p.cost == 0 ? 0.0L : p.profit * 100 / p.cost;
    return p;
}

namespace {

StockListLayout MarketLayout() {
    std::string h = ScreenToFile(ItemCodeHeading()) + " " + ScreenToFile(ItemNameHeading()) +
                    " cena/jed. množství      koruny"_kam.str() +
                    "   množství   Kč-poříz. cena-trh     Kč-tržba        zisk     %"_kam.str();
    if (h.size() > 132) h.resize(132);
    StockListLayout l;
    l.upper = PadLeft(
        static_cast<int>(h.size()),
        "           ----  zůstatek  ---- -------------   p r o d e j   --------------                  "_kam
            .str());
    l.heads = h;
    return l;
}

}  // namespace

TMarketSalesReport::TMarketSalesReport(int scope) : TStockListReport(scope, MarketLayout()) {
    Title = "   Rekapitulace prodeje v tržních cenách"_kam.str();
    StockRun.kind = kKindMarketSales;
    StockRun.byWarehouse = true;
    WarehouseBreakField = 1;
}

// The order of these calls numbers the fields: break field 2 is the material group, sum 4 the
// purchase cost and sum 6 the profit. FormatSum, SumValue and FormatBreakField use those numbers,
// so a field inserted here shifts them.
void TMarketSalesReport::Setup() {
    AddBreakField('S', 6, &Rec.warehouse);
    AddBreakField('I', 2, &Rec.materialGroup);
    AddSumField('R', 10, 2, &Rec.balanceQuantity);
    AddSumField('R', 12, 2, &Rec.balanceValue);
    AddSumField('R', 11, 2, &Rec.salesQuantity);
    AddSumField('R', 12, 2, &PurchaseCost);
    AddSumField('R', 13, 2, &Rec.salesValue);
    AddSumField('R', 12, 2, &Rec.profit);
}

// Works on Rec, which must already hold the issues and sales of the card.
void TMarketSalesReport::CardConverted(const StockCardRecord& /*card*/) {
    const MarketProfit p =
        MarketProfitOf(Rec.issuesQuantity, Rec.issuesValue, Rec.salesQuantity, Rec.salesValue);
    Rec.profit = p.profit;
    Rec.profitPercent = p.percent;
}

void TMarketSalesReport::ReadRecord() {
    TStockListReport::ReadRecord();
    const MarketProfit p =
        MarketProfitOf(Rec.issuesQuantity, Rec.issuesValue, Rec.salesQuantity, Rec.salesValue);
    AverageIssuePrice = p.issuePrice;
    const long double sold = Rec.salesQuantity;
    AverageSalePriceOfCard = sold == 0 ? 0.0L : Rec.salesValue / sold;
    PurchaseCost = p.cost;
    Rec.profit = p.profit;
    Rec.profitPercent = p.percent;
}

void TMarketSalesReport::PrintRecord() {
    PrintLine(FormatItemCode(ItemKeyFromText(Rec.item.View())) + " " +
              ItemNameField(Rec.name.View()) + " " + RealToStr(Rec.unitPrice, 8, PriceDecimals) +
              RealToStr(Rec.balanceQuantity, 10, QuantityDecimals()) + FormatSum(2) +
              RealToStr(Rec.salesQuantity, 11, 2) + FormatSum(4) +
              RealToStr(AverageSalePriceOfCard, 9, 2) + FormatSum(5) + FormatSum(6) +
              RealToStr(Rec.profitPercent, 6, 2));
}

// The percent comes from the summed profit and cost, not from the percents of the cards: costs of
// 100 and 300 with profits of 50 and 30 give 20 %, not 30 %. The nine blanks keep the column of
// the average sale price, which has no total.
std::string TMarketSalesReport::SumPart(int level) {
    const long double cost = SumValue(4, level);
    const long double percent = cost == 0 ? 0.0L : SumValue(6, level) * 100 / cost;
    return FormatSum(1) + FormatSum(2) + FormatSum(3) + FormatSum(4) + std::string(9, ' ') +
           FormatSum(5) + FormatSum(6) + RealToStr(percent, 6, 2);
}

void TMarketSalesReport::GroupHeader(TLineReport& report) {
    // Levels count from the innermost break: 1 is the material group, 2 the warehouse. The first
    // warehouse needs no page break.
    if (report.Level() == 2 && !FirstRecordPending) NewPage();
}

void TMarketSalesReport::GroupFooter(TLineReport& report) {
    if (report.Level() != 1) return;
    const std::string part = SumPart(1);
    PrintLine(RepeatChar('-', Width));
    const std::string group = FormatBreakField(2);
    // The 33 places taken off the width are the group number (2), a blank and the name (30).
    PrintLine(group + " " +
              PadRight(30, MSNames ? MSNames->NameOf(TextToInt(group)) : std::string()) +
              PadLeft(Width - 33, part));
    PrintLine("");
}

void TMarketSalesReport::PrintTotals() {
    const std::string part = SumPart(CurrentLevel);
    PrintLine(RepeatChar('=', Width));
    PrintLine(PadLeft(Width, part));
}

void RunMarketSalesRecap(int scope) {
    StockRun = StockListRun{};
    StockRun.kind = kKindMarketSales;
    TMarketSalesReport report(scope);
    report.Setup();
    StockListRecord& r = report.Rec;
    // The extra fields point into the report's record, so the report has to live until the dialog
    // returns.
    CondFieldList extra = NewCondField("Zisk - Kč"_kam, 'R', &r.profit,
                                       NewCondField("Zisk - %", 'R', &r.profitPercent));
    RunReportDialog("Rekapitulace prodeje v tržních cenách"_kam,
                    StockListFields(report, std::move(extra)), &report, 7);
}

}  // namespace kavlen
