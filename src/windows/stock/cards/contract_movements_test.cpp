// The quantity still to take on an annual contract, from the partner's sales
// on the item's cards month by month.

#include "windows/stock/cards/contract_movements.h"

#include <gtest/gtest.h>

#include <functional>

#include "base/text/code_page_literal.h"
#include "stock/posting/stock_card_test_support.h"

namespace kavlen {
namespace {

using testing::CardLine;

class ContractMovementsTest : public testing::CardTest {
protected:
    void TearDown() override {
        ContractMovements.reset();
        CardTest::TearDown();
    }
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
    void Sell(std::int32_t number, double quantity, int firm, int day) {
        DocumentRecord line = CardLine(number, 61, "100", quantity, quantity * 10);
        line.firm = static_cast<std::int16_t>(firm);
        line.salePrice = 15;
        line.dayMonth = static_cast<std::int16_t>(day * 100 + WorkingPeriod.Month);
        std::int32_t n = -1;
        ASSERT_TRUE(Post(line, n));
    }
    void Receive(double quantity) {
        DocumentRecord receipt = CardLine(1, 10, "100", quantity, quantity * 10);
        receipt.firm = 1;
        std::int32_t n = -1;
        ASSERT_TRUE(Post(receipt, n));
    }
    // Runs `post` on the cards and documents of another month, made for it,
    // and comes back to the working month.
    void InMonth(int month, int year, const std::function<void()>& post) {
        const WorkingPeriodValues saved = WorkingPeriod;
        EnterFreshMonth(month, year);
        if (HasFatalFailure()) return;
        post();
        CloseCardFile();
        CloseMonthDocumentFile();
        WorkingPeriod = saved;
        OpenDocumentFile(WorkingPeriod.MonthText);
        ASSERT_TRUE(OpenCardFile(testing::CardWarehouseCode()));
    }
};

// The months before March have no card files: they are passed over.
TEST_F(ContractMovementsTest, SalesOfThePartnerWithinTheDatesUseTheContract) {
    std::int32_t n = -1;
    ASSERT_TRUE(Post(CardLine(1, 10, "100", 100, 1000), n));
    Sell(2, 30, 12, 5);
    Sell(3, 5, 13, 6);   // another partner
    Sell(4, 7, 12, 20);  // after the contract's end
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
    EXPECT_EQ(line.substr(0, 11), "61        2");
    EXPECT_EQ(line.substr(line.size() - 13), RealToStr(70, 13, QuantityDecimals()));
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
    receipt.firm = 1;
    std::int32_t n = -1;
    ASSERT_TRUE(Post(receipt, n));
    Sell(2, 30, 12, 5);
    Sell(3, 5, 13, 6);
    Sell(4, 7, 12, 20);
    const std::vector<CustomerPriceRecord> contracts = {
        Contract(100, EncodeDateNum(1, 10, 2025), EncodeDateNum(10, 3, 2026)),
        Contract(40, EncodeDateNum(1, 1, 2026), EncodeDateNum(31, 12, 2026)),
        Contract(25, EncodeDateNum(1, 1, 2026), EncodeDateNum(31, 12, 2026), "200"),
        Contract(9, EncodeDateNum(15, 3, 2026), EncodeDateNum(31, 12, 2026)),
    };
    EXPECT_EQ(StockContractRemainings(12, contracts), (std::vector<double>{70, 3, 25, 2}));
    EXPECT_FALSE(ContractMovements) << "the list window's movements are not made";
    for (const CustomerPriceRecord& contract : contracts)
        EXPECT_DOUBLE_EQ(StockContractRemaining(12, contract),
                         StockContractRemainings(12, {contract}).front());
    EXPECT_EQ(WorkingPeriod.Year, 2026);
    EXPECT_EQ(WorkingPeriod.Month, 3);
}

// Sales over a turn of the year: each month and year reads its own files,
// and the remaining quantity is the balance after the partner's last sale
// within the dates, whatever other lines follow it on the card.
TEST_F(ContractMovementsTest, ARunOverMonthsOfTwoYearsCountsAsTheWindow) {
    InMonth(11, 2025, [&] {
        Receive(100);
        Sell(2, 4, 12, 10);  // before the first contract's start
    });
    InMonth(12, 2025, [&] {
        Receive(100);
        Sell(2, 6, 12, 3);
        Sell(3, 2.5, 12, 28);
        Sell(4, 1, 13, 29);  // another partner, after the partner's last sale
    });
    InMonth(1, 2026, [&] { Receive(50); });
    InMonth(2, 2026, [&] {
        Receive(50);
        Sell(2, 0.25, 12, 14);
    });
    Receive(100);
    Sell(2, 10, 12, 2);
    Sell(3, 3, 12, 25);  // after the second contract's end
    const std::vector<CustomerPriceRecord> contracts = {
        Contract(100, EncodeDateNum(1, 12, 2025), EncodeDateNum(31, 12, 2026)),
        Contract(50, EncodeDateNum(15, 11, 2025), EncodeDateNum(20, 3, 2026)),
        Contract(20, EncodeDateNum(1, 1, 2026), EncodeDateNum(31, 1, 2026)),
        Contract(30, EncodeDateNum(1, 2, 2026), EncodeDateNum(31, 12, 2026)),
    };
    const std::vector<double> remaining = StockContractRemainings(12, contracts);
    EXPECT_EQ(remaining, (std::vector<double>{78.25, 31.25, 20, 16.75}));
    for (std::size_t i = 0; i < contracts.size(); ++i) {
        EXPECT_DOUBLE_EQ(StockContractRemaining(12, contracts[i]), remaining[i]) << i;
        EXPECT_EQ(ContractMovements->Count(), (std::vector<int>{6, 5, 1, 4})[i]) << i;
    }
    EXPECT_EQ(WorkingPeriod.Year, 2026);
    EXPECT_EQ(WorkingPeriod.Month, 3);
    EXPECT_EQ(WorkingPeriod.YearDataDir, YearDataDir("26"));
    EXPECT_EQ(WorkingPeriod.MonthText, "03");
}

}  // namespace
}  // namespace kavlen
