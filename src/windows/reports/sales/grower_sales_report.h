#pragma once
// "Prodeje přes pěstitele" (1452) over chosen months and "Prodeje přes
// pěstitele - saldo" (1455) over the working month with the deliveries still
// open from the month before: the grower-sales records grower by grower
// (a page each) and delivery note by delivery note, one line per document and
// the margin of each delivery.

#include <cstdint>
#include <memory>

#include "base/condition.h"
#include "print/report_run.h"
#include "reports/sales/grower_sales.h"

namespace kavlen {

class TGrowerSalesReport : public TDataReport {
public:
    // months 0: the balance of the working month.
    TGrowerSalesReport(std::string_view title, std::uint16_t months);

    void PrepareData() override;
    void ReadRecord() override;
    bool AtEnd() override { return next_ >= run_.records.size(); }
    std::int32_t RecordCount() override { return static_cast<std::int32_t>(run_.records.size()); }
    void PageHeader() override;

    CondFieldList ConditionFields();

    GrowerSaleRecord Rec{};

private:
    void GroupHeader(TLineReport& report);
    void GroupFooter(TLineReport& report);

    std::string title_;
    std::uint16_t months_;
    GrowerSalesRun run_;
    std::size_t next_ = 0;
    GrowerSaleRecord document_{};  // the document being closed
    bool firstGrower_ = true;
};

// 1452: the month choice, then the report.
void RunGrowerSales();
// 1455.
void RunGrowerBalance();

}  // namespace kavlen
