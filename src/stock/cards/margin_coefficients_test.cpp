// KOEF.DAT and the price rule built on it.

#include "stock/cards/margin_coefficients.h"

#include <gtest/gtest.h>

#include <cstring>

#include "core/program/vat_rates.h"
#include "stock/posting/stock_card_test_support.h"

namespace kavlen {
namespace {

// SiteCode is program-wide, so TearDown clears it before the base teardown; otherwise site 220
// would still be set for the next test.
class MarginCoefficientsTest : public testing::DocumentTest {
protected:
    void TearDown() override {
        SiteCode.clear();
        DocumentTest::TearDown();
    }
    std::string Bytes() { return testing::FileBytes(HostPath(KoefFileName())); }
};

TEST_F(MarginCoefficientsTest, FileIsCreatedEmptyAndEntryGSitsAtSixG) {
    EXPECT_DOUBLE_EQ(MarginCoefficient(7), 0);
    EXPECT_EQ(Bytes(), std::string(600, '\0'));
    SetMarginCoefficient(7, 1.25);
    SetMarginCoefficient(0, 9);    // never written
    SetMarginCoefficient(100, 9);  // outside the table
    const std::string bytes = Bytes();
    ASSERT_EQ(bytes.size(), 600u);
    const Real48 expected(1.25L);
    // Entry 7 starts at 7 * 6 = 42 and ends before 48. The other 600 - 6 = 594 bytes must still be
    // zero, which also shows that groups 0 and 100 wrote nothing.
    EXPECT_EQ(bytes.substr(42, 6), std::string(reinterpret_cast<const char*>(&expected), 6));
    EXPECT_EQ(bytes.substr(0, 42) + bytes.substr(48), std::string(594, '\0'));
    EXPECT_DOUBLE_EQ(MarginCoefficient(7), 1.25);
    EXPECT_DOUBLE_EQ(MarginCoefficient(100), 0);
}

TEST_F(MarginCoefficientsTest, MarkupWinsOverTheGroupAndOnlySite220AppliesIt) {
    SetMarginCoefficient(5, 2);
    EXPECT_EQ(ItemMarginCoefficient(15, 5), RoundMoney(1.15)) << "1.15 as a record holds it";
    EXPECT_DOUBLE_EQ(ItemMarginCoefficient(0, 5), 2);
    double price = 100;
    // No site is set yet, so group 5's coefficient 2 must not double the price.
    ApplyMarginCoefficient(price, 0, 5);
    EXPECT_DOUBLE_EQ(price, ConvertToHome(100)) << "elsewhere the price is only converted";
    SiteCode = "220";
    price = 100;
    ApplyMarginCoefficient(price, 15, 5);
    EXPECT_DOUBLE_EQ(price, RoundMoney(ConvertToHome(100) * 1.15));
}

}  // namespace
}  // namespace kavlen
