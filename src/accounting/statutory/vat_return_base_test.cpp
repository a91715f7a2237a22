// The VAT return base's period heading and its table rows.

#include "accounting/statutory/vat_return_base.h"

#include <gtest/gtest.h>

#include "base/numbers/date_num.h"
#include "base/text/code_page_literal.h"
#include "core/program/working_period.h"

namespace kavlen {
namespace {

// The period text reads the global WorkingPeriod, so each test runs with February 2024 set there,
// and TearDown puts the earlier value back for tests that follow.
class VatReturnBaseTest : public ::testing::Test {
protected:
    void SetUp() override {
        saved_ = WorkingPeriod;
        WorkingPeriod.Month = 2;
        WorkingPeriod.Year = 2024;
        WorkingPeriod.Year2 = 24;
        WorkingPeriod.MonthText = "02";
        WorkingPeriod.YearText2 = "24";
    }
    void TearDown() override { WorkingPeriod = saved_; }
    decltype(WorkingPeriod) saved_;
};

// A date of 0 falls back to the month's own limit. February 2024 is a leap month, so an open end
// must give 29.02.24.
TEST_F(VatReturnBaseTest, ThePeriodHeadingTakesTheMonthsLastDayAndEachGivenDate) {
    const std::string prefix = "Pro období od "_win.str();
    EXPECT_EQ(VatBasePeriodText(0, 0), prefix + "01.02.24 do 29.02.24");
    EXPECT_EQ(VatBasePeriodText(EncodeDateNum(10, 2, 2024), 0), prefix + "10.02.24 do 29.02.24");
    EXPECT_EQ(VatBasePeriodText(0, EncodeDateNum(20, 2, 2024)), prefix + "01.02.24 do 20.02.24");
}

// The row text follows the liability field as passed in: output and input tax stay equal at 100,
// yet setting liability to 1 changes row 15 to the own tax liability.
TEST_F(VatReturnBaseTest, AZeroLiabilityTakesTheExcessDeductionRow) {
    VatBaseSums sums;
    sums.salesVat5 = 100;
    sums.purchaseVat5 = 100;
    const std::vector<std::string> rows = VatBaseRows(sums, 0, 0, false);
    ASSERT_EQ(rows.size(), 20u);
    EXPECT_EQ(rows[15].substr(0, 19), "   Nadměrný odpočet"_win.str());
    sums.liability = 1;
    EXPECT_EQ(VatBaseRows(sums, 0, 0, true)[15].substr(0, 27),
              "   Vlastní daňová povinnost"_win.str());
}

}  // namespace
}  // namespace kavlen
