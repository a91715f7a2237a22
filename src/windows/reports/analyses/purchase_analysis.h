#pragma once
// "Rozbory nákupů" (483 by receipts, 484 by balances): for each warehouse
// and item a quantity over chosen months of the working year, valued at the
// item's current average price and at its initial price.
//
// By receipts the quantities come from the received-invoice and
// uninvoiced-receipt documents of every station; by balances from the
// month-end balances of the marked cards, with the month before the first
// chosen one as period 0 (its average price is the initial price). Cards
// are read through the report's own card files: the program's current
// warehouse stays as it was.

#include <cstdint>
#include <memory>
#include <string>

#include "base/condition.h"
#include "base/numbers/real48.h"
#include "base/storage/work_file.h"
#include "base/text/short_string.h"
#include "print/report_run.h"
#include "reports/analyses/warehouse_cards.h"

namespace kavlen {

class TStockCardFile;

#pragma pack(push, 1)
struct PurchaseRecord {
    std::int32_t warehouse;      // 0: ZZSSS
    ShortString<15> item;        // 4: item key text
    std::int32_t period;         // 20: month 1..12, 0 the opening balance (by balances)
    std::int32_t materialGroup;  // 24
    ShortString<30> name;        // 28
    Real48 quantity;             // 59
    Real48 price1;               // 65: the card's current average price
    Real48 price2;               // 71: the initial price
};
#pragma pack(pop)
static_assert(sizeof(PurchaseRecord) == 77, "the purchase analyses' work record");

class TPurchaseAnalysisReport : public TDataReport {
public:
    // variant 1 by receipts, 2 by balances; months bit m - 1 for month m.
    TPurchaseAnalysisReport(int variant, std::uint16_t months);
    ~TPurchaseAnalysisReport() override;

    void PrepareData() override;
    void ReadRecord() override;
    bool AtEnd() override;
    std::int32_t RecordCount() override;
    void PrintRecord() override;

    PurchaseRecord Rec{};
    PurchaseRecord Last{};   // the last record printed: the closing group's in a footer
    std::string PeriodText;  // "01, 03"
    bool Aborted = false;

private:
    void CollectReceipts();
    void CollectStationMonth(int month, const std::string& previousMonth,
                             const std::string& previousYear, bool firstMonth);
    void CollectBalances(int month, int year2, int period);
    void AppendMonth(int month);
    void GroupHeader(TLineReport& report);
    void GroupFooter(TLineReport& report);
    TStockCardFile* Cards(int warehouse);

    int variant_;
    std::uint16_t months_;
    TWorkFile work_;
    std::int32_t readPosition_ = 0;
    std::int32_t recordCount_ = 0;
    WarehouseCards cards_;
    std::unique_ptr<TStockCardFile> previousCards_;
    int previousWarehouse_ = -1;
    std::string previousPeriod_;
    long double initialPrice_ = 0, total1_ = 0, total2_ = 0;
};

CondFieldList PurchaseFields(TPurchaseAnalysisReport& report);

// Commands 483 (variant 1) and 484 (variant 2).
void PurchaseAnalysis(int variant);

}  // namespace kavlen
