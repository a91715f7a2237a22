#pragma once
// The stock limits list: items under their minimum, over their maximum or
// both, over all warehouses item by item, with the quantity and value
// missing up to the maximum (less what open sent orders still bring, in the
// minimum list) and the quantity and value over it.

#include <cstdint>
#include <map>
#include <string>

#include "reports/stock/stock_list_report.h"
#include "ui/dialogs/dialog_set.h"

namespace kavlen {

class TRadioButtons;

#pragma pack(push, 1)
struct StockLimitOptions {
    std::uint16_t kind = 0;       // 0 "minimum", 1 "maximum", 2 "oboje"
    std::uint16_t selection = 0;  // 0 "pod/nad limitem", 1 "mají zadán limit"
};
#pragma pack(pop)

class TStockLimitReport : public TStockListReport {
public:
    // flags: 1 minimum, 2 maximum, 3 both.
    TStockLimitReport(int scope, int flags, int selection);

    void Setup() override;
    void PrepareData() override;
    void ReadRecord() override;
    void PrintRecord() override;
    void PrintTotals() override;
    void PageHeader() override { TDataReport::PageHeader(); }
    bool KeepCard(const StockCardRecord& card) override;

    Real48 ShortageQuantity{}, ShortageValue{}, ExcessQuantity{}, ExcessValue{};

protected:
    void GroupHeader(TLineReport&) override {}
    void GroupFooter(TLineReport& report) override;

private:
    std::string LimitColumns(bool totals);

    int flags_ = 1;
    int selection_ = 0;
    // Ordered less covered on open sent orders, by ZZSSS (or SSS) + item text.
    std::map<std::string, long double> onOrder_;
};

// "Limity".
class TTiskniLimityDlg : public TDialogSet {
public:
    TTiskniLimityDlg();
    TRadioButtons* DruhLimitu = nullptr;
    TRadioButtons* LimPolozky = nullptr;
};

// 1450 (2).
void RunStockLimits(int scope);

}  // namespace kavlen
