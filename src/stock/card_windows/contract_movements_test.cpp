// The quantity still to take on an annual contract, from the partner's sales
// on the item's cards month by month.

#include "stock/card_windows/contract_movements.h"

#include <gtest/gtest.h>

#include "base/text/code_page_literal.h"
#include "stock/posting/stock_card_test_support.h"

namespace kavlen {
namespace {

using testing::CardLine;

// Posts receipts and sales to the cards of the test warehouse and counts contracts of partner 12
// over them. The working month is March 2026, which the tests check again after counting.
class ContractMovementsTest : public testing::CardTest {
protected:
    // StockContractRemaining leaves its list in a global, so it is dropped here before the base
    // class clears up, and no test starts with the list of another.
    void TearDown() override {
        ContractMovements.reset();
        CardTest::TearDown();
    }
    // A contract of partner 12, by default on item 100, the one Sell uses. StockContractRemaining
    // takes the warehouse and the item back out of the key, so both must be put into it here.
    static CustomerPriceRecord Contract(double quantity, DateNum start, DateNum end,
                                        const std::string& item = "100") {
        CustomerPriceRecord r{};
        r.key.Assign(CustomerPriceRecordKey(12, testing::kCardWarehouse,
                                            TextToItemKey(item, ItemKeyType()), '1'),
                     true);
        r.contracted = quantity;
        r.start = start;
        r.end = end;
        r.active = 1;
        return r;
    }
    // Sells item 100 to the given firm on a day of the working month; day 5 in March is stored as
    // 503. A failed ASSERT leaves only this helper, and the calling test runs on.
    void Sell(std::int32_t number, double quantity, int firm, int day) {
        DocumentRecord line = CardLine(number, 61, "100", quantity, quantity * 10);
        line.firm = static_cast<std::int16_t>(firm);
        line.salePrice = 15;
        line.dayMonth = static_cast<std::int16_t>(day * 100 + WorkingPeriod.Month);
        std::int32_t n = -1;
        ASSERT_TRUE(Post(line, n));
    }
};

// The months before March have no card files: they are passed over.
TEST_F(ContractMovementsTest, SalesOfThePartnerWithinTheDatesUseTheContract) {
    std::int32_t n = -1;
    ASSERT_TRUE(Post(CardLine(1, 10, "100", 100, 1000), n));
    Sell(2, 30, 12, 5);
    Sell(3, 5, 13, 6);   // another partner
    Sell(4, 7, 12, 20);  // after the contract's end
    // Of the three sales only number 2 counts, 30 to partner 12 on 5 March: 100 - 30 = 70.
    const CustomerPriceRecord contract =
        Contract(100, EncodeDateNum(1, 10, 2025), EncodeDateNum(10, 3, 2026));
    EXPECT_DOUBLE_EQ(StockContractRemaining(12, contract), 70);
    ASSERT_TRUE(ContractMovements);
    ASSERT_EQ(ContractMovements->Count(), 2) << "one sale and the empty entry";
    std::string line;
    ContractMovements->GetText(0, line);
    EXPECT_EQ(line,
              PadLeft(55, "Roční kontrakt:"_kam.str() + RealToStr(100, 13, QuantityDecimals())));
    ContractMovements->GetText(1, line);
    // The type takes 2 places and the document number 9, which makes these 11 characters; the last
    // 13 hold the running quantity.
    EXPECT_EQ(line.substr(0, 11), "61        2");
    EXPECT_EQ(line.substr(line.size() - 13), RealToStr(70, 13, QuantityDecimals()));
    // The count went back to October 2025 through WorkingPeriod, so this shows that the period was
    // restored.
    EXPECT_EQ(WorkingPeriod.Year, 2026);
    EXPECT_EQ(WorkingPeriod.Month, 3);
}

TEST_F(ContractMovementsTest, AContractWithoutSalesKeepsItsWholeQuantity) {
    const CustomerPriceRecord contract =
        Contract(40, EncodeDateNum(1, 1, 2026), EncodeDateNum(31, 12, 2026));
    EXPECT_DOUBLE_EQ(StockContractRemaining(12, contract), 40);
    EXPECT_EQ(ContractMovements->Count(), 1) << "only the line \"Roční kontrakt:\"";
}

// The contract list takes every contract of the partner in one run: each
// contract gets what the contract's own window counts.
TEST_F(ContractMovementsTest, OneRunOverThePartnersContractsCountsAsEachAlone) {
    DocumentRecord receipt = CardLine(1, 10, "100", 100, 1000);
    // The receipt goes to firm 1, so it is no movement of partner 12.
    receipt.firm = 1;
    std::int32_t n = -1;
    ASSERT_TRUE(Post(receipt, n));
    Sell(2, 30, 12, 5);
    Sell(3, 5, 13, 6);
    Sell(4, 7, 12, 20);
    // The first contract ends on 10 March and counts only the sale of 30, leaving 70. The second
    // covers the whole year: 40 - 30 - 7 = 3. Item 200 has no sales and keeps its 25. The last
    // starts on 15 March and counts only the 7 sold on the 20th: 9 - 7 = 2.
    const std::vector<CustomerPriceRecord> contracts = {
        Contract(100, EncodeDateNum(1, 10, 2025), EncodeDateNum(10, 3, 2026)),
        Contract(40, EncodeDateNum(1, 1, 2026), EncodeDateNum(31, 12, 2026)),
        Contract(25, EncodeDateNum(1, 1, 2026), EncodeDateNum(31, 12, 2026), "200"),
        Contract(9, EncodeDateNum(15, 3, 2026), EncodeDateNum(31, 12, 2026)),
    };
    EXPECT_EQ(StockContractRemainings(12, contracts), (std::vector<double>{70, 3, 25, 2}));
    // This has to come before the loop, where StockContractRemaining fills the global list.
    EXPECT_FALSE(ContractMovements) << "the list window's movements are not made";
    for (const CustomerPriceRecord& contract : contracts)
        EXPECT_DOUBLE_EQ(StockContractRemaining(12, contract),
                         StockContractRemainings(12, {contract}).front());
    EXPECT_EQ(WorkingPeriod.Year, 2026);
    EXPECT_EQ(WorkingPeriod.Month, 3);
}

}  // namespace
}  // namespace kavlen
