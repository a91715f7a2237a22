// The price-list entries of report_export_test_support.h.

#include <gtest/gtest.h>

#include "app/shell/report_export_test_support.h"
#include "partners/price_list.h"

namespace kavlen::testing {

// Writes the five sale prices of one item into the warehouse's price list and closes it again. A
// calculation of 0 means that no base price is written. ReadItem has to come first, as it selects
// the item that the writes apply to.
void WriteSalePrices(const std::string& warehouse, const std::string& item, const std::array<double, 5>& prices,
                     double calculation) {
    OpenPriceList(warehouse);
    ASSERT_NE(PriceListFile, nullptr);
    PriceListFile->ReadItem(item);
    PriceListFile->WritePrices(prices);
    if (calculation != 0) PriceListFile->WriteBasePrice(calculation);
    ClosePriceList();
}

}  // namespace kavlen::testing
