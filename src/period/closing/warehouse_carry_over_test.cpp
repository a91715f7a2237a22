#include "period/closing/warehouse_carry_over.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "base/messages/message_box_script.h"
#include "core/param_sections.h"
#include "core/program/core_test_fixture.h"
#include "core/program/item_keys.h"
#include "period/closing/passing_card_file.h"
#include "platform/host_path.h"
#include "platform/write_faults.h"
#include "stock/posting/stock_card_file.h"
#include "testing/child_process.h"
#include "testing/temp_dir.h"

namespace kavlen {
namespace {

using testing::ReadFileBytes;

class WarehouseCarryOverTest : public testing::CoreTest {
protected:
    void SetUp() override {
        CoreTest::SetUp();
        testing::SetPeriod(3, 2026);
        std::filesystem::create_directories(drives_.File("FIRMA/DATA.R26"));
        TPassingCardFile march;
        ASSERT_TRUE(march.Begin("01/001", 3, 26));
        for (int n = 1; n <= 120; ++n) {
            StockCardRecord c{};
            c.item = TextToItemKey(std::to_string(1000 + n), 1);
            c.flags = 1;
            c.balanceQuantity = n;
            c.balanceValue = 10.0 * n;
            for (int k = 0; k < 12; ++k) c.monthLinks[k] = -1;
            c.tail = -1;
            march.Append(c);
        }
        ASSERT_TRUE(march.Commit());
    }
    void TearDown() override {
        SetWriteFault(0, WriteFault::kNone);
        CoreTest::TearDown();
    }
    bool Carry() {
        TReorgSkladu carry;
        bool negative = false;
        if (carry.Init(kKeepAllCards, "01/001", 4, 26)) carry.CarryCards(negative);
        carry.Done();
        return carry.Ok;
    }
    std::string April() { return HostPath(CardFileNameOf("01/001", 4, 26)); }
    testing::MappedDrives drives_;
};

// The fault seam fails each write of the carry-over in turn: April's card
// file is then the one an earlier run left (here: none) or the whole new
// one, never a part, and no passing file stays behind; a repeated run
// writes the same file as an uninterrupted one.
TEST_F(WarehouseCarryOverTest, AFailedWriteLeavesTheNewMonthWholeOrAsItWas) {
    MessageBoxScript boxes;
    ASSERT_TRUE(Carry());  // also makes the limits file
    std::filesystem::remove(April());
    SetWriteFault(0, WriteFault::kNone);
    ASSERT_TRUE(Carry());
    const std::int64_t writes = WritesCounted();
    const std::string whole = ReadFileBytes(April());
    ASSERT_GT(writes, 3);
    for (std::int64_t n = 1; n <= writes; ++n) {
        std::filesystem::remove(April());
        SetWriteFault(n, WriteFault::kFail);
        const bool ok = Carry();
        SetWriteFault(0, WriteFault::kNone);
        for (const auto& entry :
             std::filesystem::directory_iterator(HostPath(drives_.File("FIRMA/DATA.R26"))))
            EXPECT_EQ(entry.path().filename().string().find(".~"), std::string::npos)
                << entry.path() << " " << n;
        if (ok) {
            EXPECT_EQ(ReadFileBytes(April()), whole) << n;
        } else {
            EXPECT_FALSE(std::filesystem::exists(April())) << n;
            ASSERT_TRUE(Carry()) << n;
            EXPECT_EQ(ReadFileBytes(April()), whole) << n;
        }
    }
}

// A station that carries the warehouse and is killed at its n-th write.
KAVLEN_TEST_CHILD(CarryWarehouseUntilKilled) {
    DataDirectory = "F:\\FIRMA";
    testing::SetPeriod(3, 2026);
    SetWriteFault(std::stoll(args.at(0)), WriteFault::kKill);
    TReorgSkladu carry;
    bool negative = false;
    if (carry.Init(kKeepAllCards, "01/001", 4, 26)) carry.CarryCards(negative);
    carry.Done();
    return carry.Ok ? 0 : 1;
}

// SIGKILL at each write of a real second process: the survivor reopens
// April's card file whole or finds none, and its own run writes the file of
// an uninterrupted one.
TEST_F(WarehouseCarryOverTest, AStationKilledInTheCarryLeavesTheNewMonthWholeOrAsItWas) {
    MessageBoxScript boxes;
    ASSERT_TRUE(Carry());
    const std::string whole = ReadFileBytes(April());
    std::filesystem::remove(April());
    SetWriteFault(0, WriteFault::kNone);
    ASSERT_TRUE(Carry());
    const std::int64_t writes = WritesCounted();
    for (std::int64_t n = 1; n <= writes + 1; ++n) {
        std::filesystem::remove(April());
        testing::ChildProcess station("CarryWarehouseUntilKilled", {std::to_string(n)});
        const int code = station.Wait();
        if (n <= writes) EXPECT_EQ(code, 128 + 9) << n;
        if (std::filesystem::exists(April())) {
            EXPECT_EQ(ReadFileBytes(April()), whole) << n;
            TStockCardFile april;
            EXPECT_TRUE(april.InitKeyed("01/001", "04", "26")) << n;
            april.Done();
        }
        ASSERT_TRUE(Carry()) << n;
        EXPECT_EQ(ReadFileBytes(April()), whole) << n;
    }
}

TEST_F(WarehouseCarryOverTest, CardsMetByTheKeyConversionAreMergedAtTheRecomputedAverage) {
    StockCardRecord a{}, b{};
    a.item = "K1";
    b.item = "K1";
    a.balanceQuantity = 2;
    a.yearOpeningValue = 30;
    a.receiptsValue = 10;
    a.settledIssueValue = 20;  // 30 + 10 - 20 = 20 over 2
    b.balanceQuantity = 3;
    b.yearOpeningValue = 41;
    b.averageIssueQuantity = 1;
    b.averagePrice = 7;
    const std::vector<StockCardRecord> merged = MergeCarriedCards({a, b}, 2);
    ASSERT_EQ(merged.size(), 1u);
    EXPECT_DOUBLE_EQ(merged[0].balanceQuantity.ToDouble(), 5);
    EXPECT_DOUBLE_EQ(merged[0].yearOpeningValue.ToDouble(), 71);
    EXPECT_NEAR(merged[0].averagePrice.ToDouble(), 10.17,
                1e-9);  // (71 + 10 - 20) / (5 + 1), rounded
}

// Cards out of key order are put in order, equal keys keeping their order;
// cards in order stay as they are.
TEST_F(WarehouseCarryOverTest, CardsAreOrderedByTheirStoredKey) {
    const auto cards = [](std::initializer_list<std::pair<const char*, int>> keys) {
        std::vector<StockCardRecord> out;
        for (const auto& [key, n] : keys) {
            StockCardRecord c{};
            c.item = key;
            c.balanceQuantity = n;
            out.push_back(c);
        }
        return out;
    };
    const auto order = [](const std::vector<StockCardRecord>& v) {
        std::string text;
        for (const StockCardRecord& c : v)
            text += std::string(c.item.View()) + ":" +
                    std::to_string(c.balanceQuantity.ToDouble()).substr(0, 1) + " ";
        return text;
    };
    for (int keyType : {1, 2}) {
        std::vector<StockCardRecord> mixed = cards({{"B2", 1}, {"A1", 2}, {"B2", 3}, {"A", 4}});
        SortCardsByKey(mixed, keyType);
        EXPECT_EQ(order(mixed), "A:4 A1:2 B2:1 B2:3 ") << keyType;
        std::vector<StockCardRecord> sorted = cards({{"A", 1}, {"A", 2}, {"B", 3}});
        SortCardsByKey(sorted, keyType);
        EXPECT_EQ(order(sorted), "A:1 A:2 B:3 ") << keyType;
    }
}

// A March file whose cards stand out of key order, one key twice: April's
// file has them in order, the two cards of one key merged into one, and the
// cards of the keys met once as carried (month opening from the balance).
TEST_F(WarehouseCarryOverTest, CardsOutOfOrderOrUnderOneKeyAreSortedAndMergedInTheNewMonth) {
    MessageBoxScript boxes;
    TPassingCardFile march;
    ASSERT_TRUE(march.Begin("01/001", 3, 26));
    for (const auto& [key, quantity] :
         {std::pair{"1003", 3}, {"1001", 1}, {"1003", 4}, {"1002", 2}}) {
        StockCardRecord c{};
        c.item = TextToItemKey(key, 1);
        c.flags = 1;
        c.balanceQuantity = quantity;
        for (int k = 0; k < 12; ++k) c.monthLinks[k] = -1;
        c.tail = -1;
        march.Append(c);
    }
    ASSERT_TRUE(march.Commit());
    ASSERT_TRUE(Carry());
    for (const auto& entry :
         std::filesystem::directory_iterator(HostPath(drives_.File("FIRMA/DATA.R26"))))
        EXPECT_EQ(entry.path().filename().string().find(".~"), std::string::npos)
            << "the file begun before the cards were seen out of order is dropped";
    TStockCardFile april;
    ASSERT_TRUE(april.InitKeyed("01/001", "04", "26"));
    std::string cards;
    if (!april.First()) {
        while (!april.Eof() && april.OK()) {
            StockCardRecord c{};
            april.ReadSE(&c);
            cards += ItemKeyToText(c.item.View(), 1) + ":" +
                     std::to_string(static_cast<int>(c.balanceQuantity.ToDouble())) + "/" +
                     std::to_string(static_cast<int>(c.monthOpeningQuantity.ToDouble())) + " ";
        }
    }
    april.Done();
    EXPECT_EQ(cards, "100100000000000:1/1 100200000000000:2/2 100300000000000:7/7 ");
}

// At the year's change with "drop cards without stock" a card without stock
// is dropped unless its material group (here the first two digits of its
// key) is one of the special groups; cards with stock are always kept.
TEST_F(WarehouseCarryOverTest, ACardWithoutStockIsKeptOnlyInASpecialGroup) {
    const Ks3ParSettings saved = Ks3ParConfig;
    struct Case {
        double balance;
        int activities, discounts, reports;
        bool kept;
    };
    const Case cases[] = {
        {0, 0, 0, 0, false},   // no special group set up
        {0, 12, 0, 0, false},  // a special group, but another one
        {0, 0, 45, 0, true},  {0, 0, 0, 45, true}, {0, 45, 12, 0, true},
        {3, 0, 0, 0, true},   {3, 12, 0, 0, true},
    };
    for (const Case& c : cases) {
        Ks3ParConfig.activitiesGroup = c.activities;
        Ks3ParConfig.discountsGroup = c.discounts;
        Ks3ParConfig.reportsGroup = c.reports;
        TReorgSkladu carry;
        carry.Choice = kDropZeroCards;
        carry.Warehouse = "01/001";
        carry.YearChange = true;
        carry.OldMonth = 12;
        carry.OldYear = 25;
        carry.NewMonth = 1;
        carry.NewYear = 26;
        StockCardRecord card{};
        card.item = TextToItemKey("4512", 1);
        card.flags = 1;
        card.balanceQuantity = c.balance;
        card.balanceValue = 10 * c.balance;
        for (int k = 0; k < 12; ++k) card.monthLinks[k] = -1;
        card.tail = -1;
        EXPECT_EQ(SelectCardForNewPeriod(carry, card), c.kept)
            << c.balance << " " << c.activities << "/" << c.discounts << "/" << c.reports;
        EXPECT_EQ((card.flags & 1) != 0, c.kept);
    }
    Ks3ParConfig = saved;
}

}  // namespace
}  // namespace kavlen
