#pragma once
// What the stock documents ask of the cash-sale side above them (sales
// slips, the customer display). Installed by start-up; empty hooks do
// nothing.

#include <cstdint>
#include <functional>

namespace kavlen {

struct DocumentRecord;

// The calls up to the folders above, filled by their installers at start-up.
struct CashSaleCallTable {
    // After each line of a cash-sale document: the document's running total on
    // the customer display.
    std::function<void(double total)> showSaleOnDisplay;
    // After a cash-sale document whose movement type shows the cash-desk field
    // was entered or changed: its sales slip window (document number, its
    // first record, whether it may be edited, whether items may be changed).
    std::function<void(std::int32_t number, const DocumentRecord& first, bool mayEdit,
                       bool itemsAllowed)>
        openSalesSlip;
};
extern CashSaleCallTable CashSaleCalls;

}  // namespace kavlen
