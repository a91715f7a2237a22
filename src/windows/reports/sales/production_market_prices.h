#pragma once
// "Výroba v tržních cenách": the own production of chosen months (documents
// of characteristic 10) valued at the average net sales price of the year up
// to the newest period (characteristics 4 and 5), with the item's stock.

#include <cstdint>
#include <string>

#include "base/numbers/real48.h"
#include "base/storage/work_file.h"
#include "base/text/short_string.h"
#include "print/report_run.h"

namespace kavlen {

#pragma pack(push, 1)
struct MarketPriceWorkRecord {
    std::int32_t warehouse;   // 0: ZZSSS
    ShortString<15> item;     // 4: item key text
    Real48 producedQuantity;  // 20
    Real48 producedValue;     // 26
    Real48 marketValue;       // 32: production at market prices
    Real48 soldQuantity;      // 38
    Real48 soldValue;         // 44: without VAT
};
#pragma pack(pop)
static_assert(sizeof(MarketPriceWorkRecord) == 50);

// The last month read: the newest period's month when the working year is
// its year (two-digit years 00..89 are 20xx, 90..99 19xx), else 12.
int LastProductionMonth(int workingYear, int newestMonth, int newestYear2);

class TMarketPriceReport : public TDataReport {
public:
    TMarketPriceReport(std::string_view title, std::uint16_t months);
    ~TMarketPriceReport() override;

    void PrepareData() override;
    void ReadRecord() override;
    bool AtEnd() override;
    std::int32_t RecordCount() override;
    void PrintRecord() override;
    void PrintTotals() override;

    MarketPriceWorkRecord Rec{};
    Real48 StockQuantity{};
    Real48 StockValue{};

private:
    void ScanMonth(int month, bool chosen);
    void Aggregate();

    std::uint16_t months_;
    std::string monthList_;
    bool aborted_ = false;
    TWorkFile work_;
};

// The menu item "Výroba v tržb. cenách".
void PrintProductionAtMarketPrices();

}  // namespace kavlen
