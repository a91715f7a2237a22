/*
 * Checks the price computation at 21 % VAT with a table of accepted cases, then the refusal of a
 * zero quantity, whose message box is recorded by a script.
 */
#include "stock/line_price_computation.h"

#include <gtest/gtest.h>

#include "base/code_page_literal.h"
#include "base/message_box_script.h"

namespace kavlen {
namespace {

TEST(LinePriceComputation, PricesWithoutVatFromAUnitPriceOrATotal) {
    struct Case {
        int mode;
        double entered;
        bool withVat;
        double quantity, price;
    };
    const Case cases[] = {
        {1, 121.00, true, 0, 100.00},    // mode 1 always includes VAT
        {2, 1000.00, false, 3, 333.33},
        {2, 1000.00, true, 3, 275.48},   // round2(333.33 / 121 × 100)
        {2, -60.00, false, 4, -15.00},
    };
    for (const Case& c : cases) {
        // Starts at -1 so that a price the function never wrote fails the comparison.
        double price = -1;
        ASSERT_TRUE(ComputeLinePriceValue(c.mode, c.entered, c.withVat, 21, c.quantity, price));
        EXPECT_NEAR(price, c.price, 1e-9) << c.mode << " " << c.entered;
    }
    MessageBoxScript script;
    // Goes in as -1 and must come back as 0, because the function clears the price before it
    // refuses.
    double price = -1;
    EXPECT_FALSE(ComputeLinePriceValue(2, 1000, false, 21, 0, price));
    EXPECT_EQ(price, 0);
    ASSERT_EQ(script.Boxes().size(), 1u);
    EXPECT_EQ(script.Boxes()[0].text, std::string("Množství je nulové, cenu nelze spočítat!"_win));
}

}  // namespace
}  // namespace kavlen
