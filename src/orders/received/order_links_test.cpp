// The order links of stock documents on real files: a document line covers
// the order's lines, an edit and a delete take coverage back, the cards
// follow what is still to deliver; the header's order found by its number
// or delivery note, and the refusals.

#include <gtest/gtest.h>

#include "base/files/file_helpers.h"
#include "core/program_ini.h"
#include "orders/received/order_links.h"
#include "orders/received/orders_test_support.h"
#include "platform/file_system.h"
#include "stock/cards/stock_item_index.h"
#include "stock/cards/stock_item_lookup.h"
#include "stock/posting/card_indexes.h"
#include "stock/posting/stock_card_file.h"

namespace kavlen {
namespace {

using testing::CardQuantity;
using testing::EnterLine;
using testing::Item;

class OrderLinksTest : public testing::OrdersTest {
protected:
    void SetUp() override {
        testing::OrdersTest::SetUp();
        orders_ = OpenOrderFile(26);
        order_ = testing::StoreOrder(*orders_, 12, 15);
        {
            BlockingCardsScope cards;
            BlockingCards->OrderFirm = 15;
            TPolozkyObj lines(26, order_, orders_.get());
            EnterLine(lines, 1001, "100", 5);
            EnterLine(lines, 1001, "100", 5);
        }
        orders_->KeyFound(order_.key.View());
    }
    void TearDown() override {
        orders_.reset();
        testing::OrdersTest::TearDown();
    }
    DocumentRecord IssueLine(double quantity, std::int32_t number = 57) {
        DocumentRecord line = testing::CardLine(number, 61, "100", quantity, quantity * 10);
        line.inventoryNumber = 26000012;
        line.firm = 15;
        line.dayMonth = 1503;
        return line;
    }
    // Covered quantities of the order's lines in chain order.
    std::vector<double> Covered() {
        OrderRecord order = Stored();
        TPolozkyObj lines(26, order);
        std::vector<double> covered;
        for (std::int32_t i = 0; i < lines.Count(); ++i) {
            OrderLineRecord l{};
            lines.ReadLine(i, l);
            covered.push_back(l.covered.ToDouble());
        }
        return covered;
    }
    OrderRecord Stored() {
        OrderRecord order{};
        order.key.Assign(order_.key.View(), true);
        bool found = false;
        orders_->ReadIS(&order, found);
        EXPECT_TRUE(found);
        return order;
    }
    std::unique_ptr<OrderFile> orders_;
    OrderRecord order_{};
    const std::string key_ = BlockingCardKey(1001, Item("100"), 26000012, 15);
};

TEST_F(OrderLinksTest, CoverageFollowsPostingEditAndDeleteAndTheCardFollowsTheRest) {
    ASSERT_DOUBLE_EQ(CardQuantity(key_), 10);
    {
        // 12 against 5 + 5: the second line takes the excess, the card dies.
        TReceivedOrderLineLink link(26000012, true, 15);
        ASSERT_EQ(link.Status, 0);
        EXPECT_TRUE(Stored().flags & kOrderHeld);
        link.AddCoverage(IssueLine(12), true, 0);
        EXPECT_EQ(Covered(), (std::vector<double>{5, 7}));
        EXPECT_DOUBLE_EQ(CardQuantity(key_), 0);
        ASSERT_TRUE(testing::ReadCard(key_).has_value());
        EXPECT_EQ(testing::ReadCard(key_)->live, 0);
        EXPECT_TRUE(link.UpdateCoveredFlag());
        // The line edited from 12 to 8: the first matching line gives first.
        link.AddCoverage(IssueLine(8), false, 12);
        EXPECT_EQ(Covered(), (std::vector<double>{1, 7}));
        EXPECT_DOUBLE_EQ(CardQuantity(key_), 2);
        // A negative line leaves the order as it is.
        link.AddCoverage(IssueLine(-3), true, 0);
        EXPECT_EQ(Covered(), (std::vector<double>{1, 7}));
        link.Done();
    }
    EXPECT_FALSE(Stored().flags & kOrderHeld);
    {
        // The delete takes 8 off in chain order, whatever document covered.
        TReceivedOrderLineLink link(26000012, false, 15);
        ASSERT_EQ(link.Status, 0);
        link.RemoveCoverage(IssueLine(8, 99));
    }
    EXPECT_EQ(Covered(), (std::vector<double>{0, 0}));
    EXPECT_DOUBLE_EQ(CardQuantity(key_), 10);
    EXPECT_FALSE(Stored().flags & kOrderHeld);
}

TEST_F(OrderLinksTest, ALineLinkRefusesAnotherCustomerAHeldOrAMissingOrder) {
    TReceivedOrderLineLink holder(26000012, true, 15);
    ASSERT_EQ(holder.Status, 0);
    struct Case {
        std::int32_t reference;
        std::int32_t customer;
        int status;
        std::string text;  // the refusal
    };
    const Case cases[] = {
        {26000012, 15, 3, "Tato objednávka je otevřena jinou stanicí!"_kam.str()},
        {26000012, 16, 2, "Nesouhlasí číslo odběratele"_kam.str()},
        {26000013, 15, 1, "Objednávka nenalezena"_kam.str()},
        {25000012, 15, 1, "Objednávka nenalezena"_kam.str()},
    };
    for (const Case& c : cases) {
        TReceivedOrderLineLink link(c.reference, true, c.customer);
        EXPECT_EQ(link.Status, c.status) << c.reference;
        EXPECT_EQ(link.CheckLinkStatus(""), c.text) << c.reference;
    }
    EXPECT_EQ(holder.CheckLinkStatus(WarehouseNumberText(1001)), "");
    // A warehouse whose lines are all covered: status 5 and the order goes.
    holder.AddCoverage(IssueLine(10), true, 0);
    EXPECT_EQ(holder.CheckLinkStatus(WarehouseNumberText(1001)),
              "Pro tento sklad je objednávka již vykrytá"_kam.str());
    EXPECT_EQ(holder.Status, 5);
    EXPECT_FALSE(Stored().flags & kOrderHeld);
}

TEST_F(OrderLinksTest, TheHeaderOrderIsFoundByItsNumberOrDeliveryNote) {
    MessageBoxScript script;
    // The number as typed, with its year, or as the pick list gives the key.
    for (const char* text : {"12", "000012", "26000012", "  000012"}) {
        auto link = OpenCustomerOrderByNumber(text, 15);
        EXPECT_EQ(link->Status, 0) << text;
        EXPECT_EQ(link->StatusRefusal(), "");
        EXPECT_EQ(link->Key(), "  000012");
        EXPECT_EQ(link->LineCount(), 2);
        EXPECT_TRUE(Stored().flags & kOrderHeld);
        link->Done();
        EXPECT_FALSE(Stored().flags & kOrderHeld);
    }
    // Another customer's, and a year without order file: no file is made.
    EXPECT_EQ(OpenCustomerOrderByNumber("12", 16)->Status, 2);
    const std::string file25 = OrderIndexFileName(25, 1);
    auto missing = OpenCustomerOrderByNumber("25000012", 15);
    EXPECT_EQ(missing->Status, 9);
    EXPECT_EQ(missing->StatusRefusal(), "Nejsou data"_kam.str());
    EXPECT_FALSE(FileOrFolderExists(file25));
    // The delivery note, year 0 meaning the working year.
    OrderRecord order = Stored();
    order.deliveryNote = 4711;
    orders_->LockWhole();
    orders_->InsertOrUpdate(&order);
    orders_->UnlockWhole();
    auto byNote = OpenCustomerOrderByDeliveryNote(4711, 15);
    EXPECT_EQ(byNote->Status, 0);
    auto noNote = OpenCustomerOrderByDeliveryNote(4712, 15);
    EXPECT_EQ(noNote->Status, 11);
    EXPECT_EQ(noNote->StatusRefusal(), "Dodací list nenalezen v objednávkach !"_kam.str());
    // Held by the first link: a second one is refused.
    EXPECT_EQ(OpenCustomerOrderByNumber("12", 15)->Status, 3);
    EXPECT_TRUE(script.Boxes().empty()) << "the header dialog shows the refusals";
}

TEST_F(OrderLinksTest, DeliveringEveryLineMarksTheOrderCovered) {
    auto link = std::make_unique<TReceivedOrderLink>();
    link->InitByOrderNumber("12", 15);
    ASSERT_EQ(link->Status, 0);
    for (int i = 0; i < link->LineCount(); ++i) {
        CustomerOrderLine line;
        ASSERT_TRUE(link->LineAt(i, line));
        link->DeliverLine(IssueLine(line.ordered - line.delivered));
    }
    link->WriteBack();
    link->Done();
    EXPECT_EQ(Covered(), (std::vector<double>{5, 5}));
    EXPECT_TRUE(Stored().flags & kOrderCovered);
    EXPECT_FALSE(Stored().flags & kOrderHeld);
    EXPECT_DOUBLE_EQ(CardQuantity(key_), 0);
}

// The item pick list of a line naming the order: a sale from any warehouse
// (88) offers the ordered items of every warehouse from the all-warehouse
// index and a pick brings its warehouse; an issue of one warehouse offers
// only that warehouse's.
TEST_F(OrderLinksTest, TheOrdersPickListOfASaleFromAnyWarehouseOffersEveryWarehouse) {
    {
        BlockingCardsScope cards;
        BlockingCards->OrderFirm = 15;
        OrderRecord order = Stored();  // with the lines entered so far
        TPolozkyObj lines(26, order, orders_.get());
        EnterLine(lines, 1002, "200", 3);
        EnterLine(lines, 1002, "300", 1);  // no card in 01/002: never offered
    }
    CloseCardFile();  // the order lines read their cards
    for (const auto& [code, item] : {std::pair{"01/001", "100"}, {"01/002", "200"}}) {
        CreateStockCardFile(code, WorkingPeriod.MonthText, WorkingPeriod.YearText2);
        TStockCardFile file;
        ASSERT_TRUE(file.InitKeyed(code, WorkingPeriod.MonthText, WorkingPeriod.YearText2));
        file.ReadCard(Item(item));
        file.Card.name.Assign("Zbozi", true);
        file.Card.flags = 1;
        file.Card.balanceQuantity = 20.0;
        file.LockWhole();
        file.Store(&file.Card, file.Found);
        file.UnlockWhole();
    }
    OpenStockItemIndex(false);
    ASSERT_NE(ItemIndex, nullptr);
    TReceivedOrderLineLink link(26000012, true, 15);
    ASSERT_EQ(link.Status, 0);
    const auto items = [](TLookupSklPol& list) {
        std::vector<std::string> shown;
        for (std::int32_t i = 0; i < list.Count(); ++i) shown.push_back(list.ItemOfLine(i));
        return shown;
    };
    TLookupSklPol anyWarehouse(link, 1001, 0, 88);
    EXPECT_EQ(items(anyWarehouse),
              (std::vector<std::string>{Item("100"), Item("100"), Item("200")}));
    LookupChosenWarehouse = 0;
    std::int32_t picked = 2;
    anyWarehouse.AfterSelect(picked);
    EXPECT_EQ(LookupChosenWarehouse, 1002);
    TLookupSklPol oneWarehouse(link, 1001, 0, 61);
    EXPECT_EQ(items(oneWarehouse), (std::vector<std::string>{Item("100"), Item("100")}));
    link.Done();
    CloseStockItemIndex();
}

}  // namespace
}  // namespace kavlen
