// "Př&enos": a line moved to another order of the year leaves its source
// chain and card and is booked on the target under the target's customer.

#include <gtest/gtest.h>

#include "orders/received/orders_test_support.h"
#include "windows/orders/received/order_lines_window.h"

namespace kavlen {
namespace {

using testing::CardQuantity;
using testing::EnterLine;
using testing::Item;

// Each test starts with order 12 of customer 15 holding 4 of item 100 and 6 of item 200, and with
// order 13 of customer 16 still empty.
class OrderMoveTest : public testing::OrdersTest {
protected:
    void SetUp() override {
        testing::OrdersTest::SetUp();
        orders_ = OpenOrderFile(26);
        source_ = testing::StoreOrder(*orders_, 12, 15);
        target_ = testing::StoreOrder(*orders_, 13, 16);
        OpenBlockingCards();
        // Set before the lines are entered, so that their cards are booked under customer 15, the
        // owner of the source order.
        BlockingCards->OrderFirm = 15;
        lines_ = std::make_unique<TPolozkyObj>(26, source_, orders_.get());
        EnterLine(*lines_, 1001, "100", 4);
        EnterLine(*lines_, 1001, "200", 6);
    }
    void TearDown() override {
        // The lines were given a raw pointer to the order file, so they must go before it.
        lines_.reset();
        orders_.reset();
        testing::OrdersTest::TearDown();
    }
    // Reads the order from the file again, because source_ and target_ are copies taken when the
    // orders were stored and need not show a first-line link changed since.
    OrderRecord Stored(const OrderRecord& o) {
        OrderRecord order{};
        order.key.Assign(o.key.View(), true);
        bool found = false;
        orders_->ReadIS(&order, found);
        return order;
    }
    std::unique_ptr<OrderFile> orders_;
    OrderRecord source_{}, target_{};
    std::unique_ptr<TPolozkyObj> lines_;
};

TEST_F(OrderMoveTest, TheLineMovesWithItsCardAndACoveredLineStays) {
    MessageBoxScript script;
    ASSERT_TRUE(MoveLineToOrder(source_, *lines_, 0, "13"));
    EXPECT_EQ(lines_->Count(), 1);
    {
        // A second object over the stored order checks the chain in the file, not the state lines_
        // holds in memory.
        TPolozkyObj source(26, Stored(source_));
        ASSERT_EQ(source.Count(), 1);
        OrderLineRecord l{};
        source.ReadLine(0, l);
        EXPECT_EQ(l.item.View(), Item("200"));
        TPolozkyObj target(26, Stored(target_));
        ASSERT_EQ(target.Count(), 1);
        target.ReadLine(0, l);
        EXPECT_EQ(l.item.View(), Item("100"));
        EXPECT_EQ(std::int32_t{l.orderNumber}, 13);
        EXPECT_DOUBLE_EQ(l.quantity.ToDouble(), 4);
    }
    // The card's order reference is the year followed by six digits, so order 12 of year 26 is
    // 26000012.
    EXPECT_DOUBLE_EQ(CardQuantity(BlockingCardKey(1001, Item("100"), 26000012, 15)), 0);
    EXPECT_DOUBLE_EQ(CardQuantity(BlockingCardKey(1001, Item("100"), 26000013, 16)), 4);
    EXPECT_FALSE(Stored(target_).flags & kOrderHeld);
    EXPECT_TRUE(script.Boxes().empty());

    // A covered line, an order that does not exist, another year's number.
    OrderLineRecord covered{};
    lines_->ReadLine(0, covered);
    covered.covered = covered.quantity;
    lines_->WriteLineAt(0, covered);
    EXPECT_FALSE(MoveLineToOrder(source_, *lines_, 0, "13"));
    EXPECT_EQ(script.Boxes().back().text, "Položka již vykryta, nelze přesunout!"_win.str());
    covered.covered = 0.0L;
    lines_->WriteLineAt(0, covered);
    // Order 14 was not stored, and 25000013 names year 25 although number 13 exists in the working
    // year 26.
    for (const char* target : {"14", "25000013"}) {
        EXPECT_FALSE(MoveLineToOrder(source_, *lines_, 0, target));
        EXPECT_EQ(script.Boxes().back().text, "Tato objednávka neexistuje!"_win.str()) << target;
    }
    // None of the refused moves may have taken the remaining line out of the source.
    EXPECT_EQ(lines_->Count(), 1);
}

}  // namespace
}  // namespace kavlen
