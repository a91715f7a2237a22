// The purchase analyses over receipts of several stations and over the
// month-end balances of the cards.

#include "windows/reports/analyses/purchase_analysis.h"

#include <gtest/gtest.h>

#include "base/text/code_page_literal.h"
#include "core/program/working_period.h"
#include "reports/analyses/stock_supplier_test_support.h"
#include "windows/sales/invoice_reports/invoice_book_test_support.h"

namespace kavlen {
namespace {

using testing::ReportLine;
using testing::WriteStationDocument;

class PurchaseAnalysisTest : public testing::CardTest {
protected:
    void SetUp() override {
        CardTest::SetUp();
        testing::UseTextItemKeys();
        testing::UseMovementTypes({{10, 1}, {11, 2}, {60, 0}});
        // March's cards: items 100 and 200 at an average price of 1.
        std::int32_t n = -1;
        ASSERT_TRUE(Post(testing::CardLine(90, 10, "100", 1, 1, "Sroub"), n));
        n = -1;
        ASSERT_TRUE(Post(testing::CardLine(91, 10, "200", 1, 1, "Matice"), n));
        // February's cards: item 100 at 8 with 5 left.
        CardInMonth("02", "100", 5, 40);
    }
    // A card of warehouse 01/001 in another month of the year.
    static void CardInMonth(const std::string& month, const char* item, double quantity,
                            double amount) {
        CreateStockCardFile("01/001", month, WorkingPeriod.YearText2);
        TStockCardFile cards;
        ASSERT_TRUE(cards.InitKeyed("01/001", month, WorkingPeriod.YearText2));
        std::int32_t n = -1;
        ASSERT_TRUE(PostMovement(cards, testing::CardLine(92, 10, item, quantity, amount, "Sroub"),
                                 n, -1, kOpNew));
    }
    static std::vector<std::string> Run(int variant, std::uint16_t months,
                                        std::string* period = nullptr) {
        TPurchaseAnalysisReport report(variant, months);
        std::vector<std::string> lines = testing::RunToLines(report);
        if (period) *period = report.PeriodText;
        return lines;
    }
};

TEST_F(PurchaseAnalysisTest,
       ByReceiptsTheInitialPriceComesFromThePreviousMonthOnlyInTheFirstChosenMonth) {
    // February: item 100, 2 pieces (station 5); a cancelled line of 50 pieces.
    DocumentRecord cancelled = ReportLine(1, 10, 1001, "100", 50, 50, 1002);
    cancelled.flags = static_cast<std::int16_t>(cancelled.flags | kDocCancelled);
    WriteStationDocument("5", "02", {ReportLine(1, 10, 1001, "100", 2, 2, 1002), cancelled});
    // January holds item 100 at 9: the month before February.
    CardInMonth("01", "100", 1, 9);
    // March: 10 more of item 100 (uninvoiced receipt), item 200 only now; an issue is no purchase.
    WriteStationDocument(
        "A", "03",
        {ReportLine(2, 11, 1001, "100", 10, 10, 1003), ReportLine(2, 11, 1001, "200", 3, 3, 1003)});
    WriteStationDocument("A", "03", {ReportLine(3, 60, 1001, "100", 7, 7, 1103)});
    std::string period;
    const std::vector<std::string> lines = Run(1, 0b110, &period);
    const std::string all = testing::Joined(lines);
    EXPECT_EQ(period, "02, 03");
    // 12 pieces at the card's 1.00 and at January's 9.00.
    EXPECT_NE(testing::LineOf(lines, " 1001 100 ")
                  .find("12.00       1.00        12.00       9.00       108.00"),
              std::string::npos)
        << all;
    // Item 200 first came in March, a later month: no initial price.
    EXPECT_NE(testing::LineOf(lines, " 1001 200 ")
                  .find("3.00       1.00         3.00       0.00         0.00"),
              std::string::npos)
        << all;
    EXPECT_NE(all.find(std::string("Rozbor nákupů - pořizovací ceny za obdobi 02, 03")),
              std::string::npos)
        << all;
}

TEST_F(PurchaseAnalysisTest, JanuaryAndMarchGiveTheirPeriodText) {
    std::string period;
    Run(1, 0b101, &period);
    EXPECT_EQ(period, "01, 03");
}

TEST_F(PurchaseAnalysisTest, ByBalancesTheItemStartsWithItsBalanceBeforeTheFirstChosenMonth) {
    const std::vector<std::string> lines = Run(2, 0b100);
    const std::string all = testing::Joined(lines);
    // February's 5 at 8.00 and March's 1 at 1.00: 6 pieces, 6.00 now, 48.00 at the start.
    EXPECT_NE(testing::LineOf(lines, " 1001 100 ")
                  .find("6.00       1.00         6.00       8.00        48.00"),
              std::string::npos)
        << all;
    EXPECT_NE(all.find(std::string("Rozbor zůstatků - průměrmé ceny za obdobi 03")),
              std::string::npos)
        << all;
}

}  // namespace
}  // namespace kavlen
