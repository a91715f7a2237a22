// Production at market prices over month document files.

#include "windows/reports/sales/production_market_prices.h"

#include <gtest/gtest.h>

#include "core/program/working_period.h"
#include "reports/stock/stat_work_test_support.h"
#include "sales/invoices/invoice_list.h"
#include "stock/posting/stock_card_file.h"
#include "windows/sales/invoice_reports/invoice_book_test_support.h"

namespace kavlen {
namespace {

using testing::WriteDocuments;

// Checks how a month's own production is valued at the average sales price, from the choice of the
// last month read to the printed lines. The first test covers the year pivot alone. The fixture
// then prepares movement types, empty invoice months and a stock card file, and the second test
// writes documents into three months, prints the report into lines and looks for the item, its
// absence and the total.
TEST(ProductionMarketPrices, TheLastMonthReadAndTheYearPivot) {
    struct Case {
        int workingYear, newestMonth, newestYear2, last;
    } cases[] = {
        {2080, 5, 80, 5}, {1980, 5, 80, 12}, {2089, 4, 89, 4}, {1990, 4, 90, 4}, {2026, 7, 25, 12}};
    // Newest year 80 means 2080, so working year 2080 stops at month 5 while 1980 reads all 12.
    for (const Case& c : cases)
        EXPECT_EQ(LastProductionMonth(c.workingYear, c.newestMonth, c.newestYear2), c.last)
            << c.workingYear;
}

class ProductionMarketPricesTest : public testing::DocumentTest {
protected:
    void SetUp() override {
        DocumentTest::SetUp();
        testing::UseTextItemKeys();
        // 80 own production, 61 an issued invoice, 52 a cash sale.
        testing::UseMovementTypes({{80, 10}, {61, 4}, {52, 5}});
        for (int m = 1; m <= 12; ++m)
            EnsureInvoiceMonthFile(IntToStrZero(m, 2), WorkingPeriod.YearText2);
        CreateStockCardFile("01/001", WorkingPeriod.MonthText, WorkingPeriod.YearText2);
    }
    void TearDown() override {
        // The period settings are global and outlive the test, so they go back to zero for the
        // next one.
        PeriodSettings.installationMonth = 0;
        PeriodSettings.installationYear2 = 0;
        CloseCardFile();
        DocumentTest::TearDown();
    }
};

TEST_F(ProductionMarketPricesTest, ProducedItemsAtThePriceOfTheirSalesUpToTheNewestPeriod) {
    // The newest period is February of the working year.
    PeriodSettings.installationMonth = 2;
    PeriodSettings.installationYear2 = WorkingPeriod.Year % 100;
    // Item 100: 10 produced in February for 1000; 4 sold in January (not
    // chosen) for 600; one more sold in March, after the newest period, for
    // 1000. Item 200 is only sold.
    WriteDocuments(UserLetter, "02", {{1, 80, 0, 102, {{"100", 10, 200}}}});
    WriteDocuments(UserLetter, "01", {{2, 61, 7, 101, {{"100", 4, 150}, {"200", 1, 10}}}});
    WriteDocuments(UserLetter, "03", {{3, 52, 7, 103, {{"100", 1, 1000}}}});
    // Bit 1 is February, bit 0 being January.
    TMarketPriceReport report("Vyroba", 0b10);
    const auto lines = testing::RunToLines(report);
    const std::string all = testing::Joined(lines);
    EXPECT_NE(all.find("za mesice: 02 rok: " + WorkingPeriod.YearText4), std::string::npos) << all;
    const std::string line = testing::LineOf(lines, "100 ");
    // The price is 600 / 4 = 150, so 10 pieces make 1500. Counting the March sale would give 1600
    // / 5 = 320.
    EXPECT_NE(line.find("    10.00     1000.00    100.00     1500.00    150.00"), std::string::npos)
        << all;
    EXPECT_EQ(testing::IndexOf(lines, "200 "), lines.size()) << "sold only\n" << all;
    std::size_t last = 0;
    // The last line made up of '=' alone stands directly above the totals.
    for (std::size_t i = 0; i < lines.size(); ++i)
        if (!lines[i].empty() && lines[i].find_first_not_of('=') == std::string::npos) last = i;
    ASSERT_LT(last + 1, lines.size());
    EXPECT_NE(lines[last + 1].find("    10.00     1000.00" + std::string(10, ' ') + "     1500.00"),
              std::string::npos)
        << all;
}

}  // namespace
}  // namespace kavlen
