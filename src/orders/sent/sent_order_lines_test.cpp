// The lists of sent orders: the chain of an order's lines as lines come and
// go, the proposed number, the value and boxes, the pick list of open orders.

#include <gtest/gtest.h>

#include <filesystem>

#include "base/messages/message_box_script.h"
#include "core/program/working_period.h"
#include "orders/sent/sent_orders.h"
#include "orders/sent/sent_orders_test_support.h"
#include "platform/host_path.h"

namespace kavlen {
namespace {

using testing::AddSentLine;
using testing::SentLine;
using testing::StoredChain;
using testing::StoreSentOrder;

class SentOrderLinesTest : public testing::OrdersTest {
protected:
    void TearDown() override {
        FreeSentOrderLines();
        SiteCode.clear();
        testing::OrdersTest::TearDown();
    }
};

TEST_F(SentOrderLinesTest, TheChainFollowsTheListAsLinesComeAndGo) {
    auto orders = OpenSentOrderFile(26);
    const SentOrderRecord order = StoreSentOrder(*orders, 1, 5, {});
    sent::TPolozkyObj lines(3, order, 26, orders.get());
    ASSERT_EQ(lines.Count(), 1) << "the blank entry alone";

    // The first line is the order's first link at once.
    AddSentLine(lines, 0, 1001, "100", 4);
    EXPECT_EQ(StoredChain("     1"), (std::vector<std::int32_t>{0}));
    EXPECT_EQ(lines.Current, 1) << "appending moves to the blank entry";
    AddSentLine(lines, lines.Current, 1001, "200", 2);
    // A line inserted before the first becomes it.
    AddSentLine(lines, 0, 1002, "300", 1);
    EXPECT_EQ(StoredChain("     1"), (std::vector<std::int32_t>{2, 0, 1}));
    // "Po&známka" before the second entry.
    AddSentLine(lines, 1, -1, "pozor");
    EXPECT_EQ(StoredChain("     1"), (std::vector<std::int32_t>{2, 3, 0, 1}));
    SentOrderLineRecord note{};
    lines.ReadLine(1, note);
    EXPECT_EQ(std::int32_t{note.warehouse}, -1);
    EXPECT_EQ(SentNoteText(note), "pozor");

    // Deleting the first, a middle and the last line; then the only one.
    MessageBoxScript script;
    for (std::int32_t index : {0, 1, 1, 0}) {
        script.Answer(kResultYes);
        RunListCommand(lines, kCmDelete, index);
    }
    EXPECT_EQ(StoredChain("     1"), (std::vector<std::int32_t>{}));
    EXPECT_EQ(lines.Count(), 1);
    const SentOrderRecord stored = testing::StoredSentOrder(26, 1);
    ASSERT_FALSE(stored.key.Empty());
    EXPECT_EQ(std::int32_t{stored.firstLine}, -1);
}

TEST_F(SentOrderLinesTest, AnEditKeepsTheChainAndTheBlankEntryIsNoLine) {
    auto orders = OpenSentOrderFile(26);
    const SentOrderRecord order =
        StoreSentOrder(*orders, 1, 5, {{1001, "100", 4}, {1001, "200", 2}});
    sent::TPolozkyObj lines(3, order, 26, orders.get());
    ASSERT_EQ(lines.Count(), 3);
    CommandSet off;
    lines.DisabledCommands(2, off);
    EXPECT_TRUE(off.Contains(kCmEdit));
    EXPECT_TRUE(off.Contains(kCmDelete));
    CommandSet on;
    lines.DisabledCommands(0, on);
    EXPECT_FALSE(on.Contains(kCmEdit));

    // An edit whose buffer lost the link writes the line but keeps the chain.
    SentOrderLineRecord line{};
    lines.IsNew = false;
    lines.Accepted = true;
    lines.TakeOut(0, &line);
    line.quantity = line.baseQuantity = 9.0L;
    line.nextLine = -1;
    lines.TakeIn(&line);
    EXPECT_EQ(StoredChain("     1"), (std::vector<std::int32_t>{0, 1}));
    lines.ReadLine(0, line);
    EXPECT_DOUBLE_EQ(line.baseQuantity.ToDouble(), 9);
    // A refused delete puts the line back where it was.
    MessageBoxScript script;
    script.Answer(kResultNo);
    RunListCommand(lines, kCmDelete, 1);
    EXPECT_EQ(lines.RecordAt(1), 1);
    EXPECT_EQ(StoredChain("     1"), (std::vector<std::int32_t>{0, 1}));
}

TEST_F(SentOrderLinesTest, ANewOrderProposesTheNextNumber) {
    struct Case {
        std::vector<int> numbers;
        std::string proposed;
    };
    for (const Case& c :
         {Case{{}, "     1"}, Case{{3, 12}, "    13"}, Case{{999999 - 1}, "999999"}}) {
        std::filesystem::remove(HostPath(OrderIndexFileName(26, 2)));
        {
            auto orders = OpenSentOrderFile(26);
            for (int n : c.numbers) StoreSentOrder(*orders, n, 5, {});
        }
        TObjednavkyO list(26);
        SentOrderRecord order{};
        list.SetNew(&order);
        EXPECT_EQ(order.key.Str(), c.proposed);
        EXPECT_EQ(std::int32_t{order.firstLine}, -1);
        EXPECT_EQ(std::uint8_t{order.flags}, kSentOrderActive);
    }
}

TEST_F(SentOrderLinesTest, BoxesCountOnlyAtSite206AndTheValueTakesEveryItemLine) {
    auto orders = OpenSentOrderFile(26);
    SentOrderRecord order =
        StoreSentOrder(*orders, 1, 5, {{1001, "100", 2}, {-1, "pozn"}, {1002, "200", 3}});
    sent::TPolozkyObj lines(3, order, 26, orders.get());
    SentOrderLineRecord line{};
    lines.ReadLine(0, line);
    line.secondUnit = 1;  // no card: the price stays per unit
    lines.WriteLineAt(lines.RecordAt(0), line);
    for (const char* site : {"", "206"}) {
        SiteCode = site;
        double value = 0, boxes = 0;
        SentOrderValue(lines, value, boxes);
        EXPECT_DOUBLE_EQ(value, 50) << site;
        EXPECT_DOUBLE_EQ(boxes, SiteCode == "206" ? 2 : 0) << site;
    }
    EXPECT_FALSE(AllSentLinesCovered(lines));
}

TEST_F(SentOrderLinesTest, ThePickListHoldsOnlyTheSuppliersOpenOrdersWithLines) {
    EXPECT_EQ(TLookupObjO(5).Count(), 0);  // a year without an order file
    {
        auto orders = OpenSentOrderFile(26);
        StoreSentOrder(*orders, 1, 5, {});                                // no lines
        StoreSentOrder(*orders, 2, 5, {{1001, "100", 2, 2}});             // lines, flag set below
        StoreSentOrder(*orders, 3, 6, {{1001, "100", 2}});                // another supplier
        StoreSentOrder(*orders, 4, 5, {{1001, "100", 2}}, 10, 3, false);  // deleted
        SentOrderRecord covered{};
        covered.key.Assign("     2", true);
        bool found = false;
        orders->ReadIS(&covered, found);
        covered.flags |= kSentOrderCovered;
        orders->LockWhole();
        orders->Store(&covered, true);
        orders->UnlockWhole();
    }
    EXPECT_EQ(TLookupObjO(5).Count(), 0);
    {
        auto orders = OpenSentOrderFile(26);
        StoreSentOrder(*orders, 12, 5, {{1001, "100", 2}});
    }
    TLookupObjO pick(5);
    ASSERT_EQ(pick.Count(), 1);
    EXPECT_EQ(pick.LineAt(0), " 000012   10.03.26");
}

}  // namespace
}  // namespace kavlen
