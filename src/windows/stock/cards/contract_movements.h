#pragma once
// TPohyby: the sales of one annual contract (view kind 208 of the card
// movements: one partner's movements within the contract's dates) with the
// quantity still to take after each, and StockContractRemaining, which builds it
// month by month over the contract's period up to the working month. A month
// whose card file does not exist adds nothing (a contract that started
// before the warehouse did, or a year not kept). StockContractRemainings
// answers the contract list: every contract of a partner in one run that
// opens each month's card and document files once, reads the document
// records in runs (DocumentRunReader) and keeps no movements.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "partners/prices/customer_prices.h"
#include "stock/cards/card_movements.h"

namespace kavlen {

class TPohyby : public TSeznamPoh {
public:
    // `balancesOnly`: read for the remaining quantity alone (no work file).
    explicit TPohyby(double contracted, bool balancesOnly = false);
    // Line 0 is "Roční kontrakt:" with the contracted quantity; line n the
    // movement n - 1.
    void GetText(std::int32_t index, std::string& line) override;

private:
    double contracted_;
};

// The list StockContractRemaining built last, for the "Po&ložky" window.
extern std::unique_ptr<TPohyby> ContractMovements;

double StockContractRemaining(std::int32_t partner, const CustomerPriceRecord& contract);
// The remaining quantity of each contract, in their order.
std::vector<double> StockContractRemainings(std::int32_t partner,
                                            const std::vector<CustomerPriceRecord>& contracts);
// StockContractRemaining, then the list window over its movements.
void ShowContractMovements(std::int32_t partner, const CustomerPriceRecord& contract);

}  // namespace kavlen
