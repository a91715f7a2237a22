// A delivery of a customer order stopped at every write point: a station
// posts an issue that covers an order line, as the line dialog posts it (the
// coverage planned on the order's link, then the line with it), or deletes
// such a line, as the document's line list deletes it (the coverage taken
// back with the cancellation), and is killed (or its write fails, which ends
// it) at the first write, the second, ... until it runs through, while two
// other stations post onto the same cards before and after. After each stop: every line in its
// card's chain once and every card the replay of its lines, the order's coverage equal to its
// delivered lines, and every blocking card what its order reserves.

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>

#include "base/messages/message_box_script.h"
#include "orders/blocking_cards/follow_up_walk_test_support.h"
#include "orders/received/order_links.h"
#include "orders/received/orders_test_support.h"
#include "orders/sent/posting_follow_up.h"
#include "stock/posting/card_indexes.h"
#include "stock/posting/document_line_posting.h"
#include "stock/posting/order_link.h"
#include "testing/child_process.h"
#include "testing/crash_walk.h"
#include "windows/stock/documents/customer_order_lines.h"
#include "windows/stock/documents/line_posting_flow.h"

namespace kavlen {
namespace {

using testing::Bare;
using testing::Item;

constexpr int kYear = 26;
constexpr int kCustomer = 5;
constexpr int kOtherCustomer = 6;
constexpr std::int32_t kOtherOrder = 13;  // 101:4 of the other customer

// The year's reference of an order, as document lines carry it.
std::int32_t ReferenceOf(std::int32_t order) {
    return kYear * 1000000 + order;
}

// A station as start-up makes it: the stock files open, the orders' follow-up
// of a posting installed.
struct CoverageStation : testing::CardStation {
    CoverageStation() {
        OrderSourceCode = "??";
        PostingFollowUpCalls.applyOrders = ApplyOrderPostingFollowUp;
    }
};

// The issue of 3 pieces of the order's item priced at the card's average
// that delivers the order.
DocumentRecord DeliveryLine(std::int32_t order) {
    DocumentRecord line = testing::CardLine(50000 + order, 60, testing::StepItem(order), 3, 0);
    line.flags |= kDocReprice;
    line.firm = static_cast<std::int16_t>(kCustomer);
    line.inventoryNumber = ReferenceOf(order);
    return line;
}

// Delivers order args[0] of the customer with the write fault args[1] at
// write args[2], as args[3] says: "line", the delivery line posted as the
// line dialog posts it; "header", the lines an issue document's header makes
// from the order ("&Objednávka"); "delete", the delivery line posted before
// at record args[4] deleted as the line list deletes it. Answers "done" or
// what ended it.
KAVLEN_TEST_CHILD(StoppedDelivery) {
    MessageBoxScript boxes;
    CoverageStation station;
    const std::int32_t order = std::stoi(args.at(0));
    DocumentRecord line = DeliveryLine(order);
    const bool header = args.at(3) == "header";
    const bool deleting = args.at(3) == "delete";
    std::int32_t recno = -1;
    std::unique_ptr<TReceivedOrderLineLink> link;
    if (deleting) {
        recno = std::stoi(args.at(4));
        DocumentFile->ReadRecordInto(recno, line);
        link = std::make_unique<TReceivedOrderLineLink>(ReferenceOf(order), false, kCustomer);
        testing::TellParent(link->Status == 0 ? "open" : "no order");
    } else if (header) {
        HeaderOrder = OpenCustomerOrderByNumber(OrderKeyOf(OrderKeyPrefix(), order), kCustomer);
        testing::TellParent(HeaderOrder && HeaderOrder->Status == 0 ? "open" : "no order");
    } else {
        link = std::make_unique<TReceivedOrderLineLink>(ReferenceOf(order), false, kCustomer);
        testing::TellParent(link->Status == 0 && link->FindLine(line, true) ? "open" : "no order");
    }
    testing::WaitForParent();
    if (header) {
        // The lines' accounts name a material group this firm has no list
        // of: said, and the lines go in all the same.
        return testing::AnswerStoppedUpdate(
            boxes,
            [&] {
                DocumentRecord first = line;
                first.ordinal = 1;
                const bool registered =
                    DocumentFile->RegisterDocument(first.number, first.warehouse, 0);
                testing::ArmWriteFault(args.at(1), args.at(2));
                CreateFromCustomerOrder(first);
                DocumentFile->ReleaseDocument(first.number);
                return registered;
            },
            [](const std::string& box) { return box.find("neexistuje") != std::string::npos; });
    }
    return testing::AnswerStoppedUpdate(boxes, [&] {
        bool done = false;
        if (deleting) {
            testing::ArmWriteFault(args.at(1), args.at(2));
            done = CancelLineWithFollowUps(*CardFile, line, recno, link.get());
            link->Done();
        } else {
            const std::string coverage = link->PlanCoverage(line, true, 0);
            testing::ArmWriteFault(args.at(1), args.at(2));
            done = !coverage.empty() && testing::PostOneLineDocument(line, coverage);
            link->UpdateCoveredFlag();
            link->Done();
        }
        return done;
    });
}

// Receipts of 101 or of the step's item args[1] and issues of 103 (seed
// args[0]), half before the parent's "more"; "ok" when none was refused.
KAVLEN_TEST_CHILD(BusyStockStation) {
    CoverageStation station;
    const int seed = std::stoi(args.at(0));
    return testing::RunBusyStation([&](int i) {
        const bool issue = i % 2 == 1;
        DocumentRecord line = testing::CardLine(100000 + seed * 10 + i, issue ? 60 : 10,
                                                issue ? "103" : (seed % 2 ? args.at(1) : "101"), 2,
                                                issue ? 0 : 20 + i);
        if (issue) line.flags |= kDocReprice;
        return line;
    });
}

class OrderCoverageCrashTest : public testing::FollowUpWalkTest {
protected:
    void SetUp() override {
        FollowUpWalkTest::SetUp();
        OrderSourceCode = "??";
        PostingFollowUpCalls.applyOrders = ApplyOrderPostingFollowUp;
        ASSERT_NO_FATAL_FAILURE(SetUpFirm({{10, 1}, {60, 0}}));
        for (int k = 0; k < 3; ++k)
            ASSERT_TRUE(testing::PostOneLineDocument(
                testing::CardLine(1 + k, 10, std::to_string(101 + k), 500, 5000)));
        StoreOrder(kOtherOrder, kOtherCustomer, {{"101", 4}});
    }
    void TearDown() override {
        CloseBlockingCards();
        OrderSourceCode = "00";
        PostingFollowUpCalls = {};
        FollowUpWalkTest::TearDown();
    }

    // An order with its lines, their blocking cards booked as the lines window books them.
    void StoreOrder(std::int32_t number, int customer,
                    const std::vector<std::pair<std::string, double>>& lines) {
        auto file = OpenOrderFile(kYear);
        const OrderRecord order = testing::StoreOrder(*file, number, customer);
        OpenBlockingCards();
        BlockingCards->OrderFirm = customer;
        {
            TPolozkyObj entered(kYear, order, file.get());
            for (const auto& [item, quantity] : lines)
                testing::EnterLine(entered, testing::kCardWarehouse, item, quantity);
        }
        CloseBlockingCards();
    }

    // Each line of the order covered by what its documents delivered, its
    // blocking card at what is left; `ordered` by item.
    void ExpectCoverageOf(std::int32_t order, int customer,
                          const std::map<std::string, double>& ordered,
                          const std::string& context) {
        const std::map<std::string, double> delivered = LinesNaming(ReferenceOf(order));
        auto file = OpenOrderFile(kYear);
        OrderRecord record{};
        record.key.Assign(OrderKeyOf(OrderKeyPrefix(), order), true);
        bool found = false;
        file->ReadIS(&record, found);
        ASSERT_TRUE(found) << context;
        OrderLineFile lines(kYear);
        int count = 0;
        for (std::int32_t r = record.firstLine; r >= 0 && count < 10; ++count) {
            OrderLineRecord line{};
            ASSERT_TRUE(lines.ReadLine(r, line)) << context;
            const std::string item = Bare(line.item.View());
            const auto d = delivered.find(item);
            const double covered = d == delivered.end() ? 0 : d->second;
            EXPECT_DOUBLE_EQ(line.covered.ToDouble(), covered)
                << context << ": order " << order << " item " << ItemKeyText(line.item.View());
            EXPECT_DOUBLE_EQ(
                testing::CardQuantity(BlockingCardKey(testing::kCardWarehouse, line.item.View(),
                                                      ReferenceOf(order), customer)),
                ordered.at(item) - covered)
                << context << ": blocking card of order " << order << " item "
                << ItemKeyText(line.item.View());
            r = line.nextLine;
        }
        EXPECT_EQ(count, static_cast<int>(ordered.size())) << context;
    }

    // Stops the delivery (`update`, as StoppedDelivery takes it) at write 1,
    // 2, ... until it runs through; orders from `base` + 1 on.
    void Walk(const std::string& update, const std::string& kind, std::int32_t base) {
        const auto stopAt = [&](int nth, const std::string& context) {
            // An order of its own each time: 5 of the step's item (100 on
            // stock) and 6 of 102.
            const std::int32_t order = base + nth;
            const int seed = 2 * order;  // the busy stations' document numbers
            const std::string item = testing::StepItem(order);
            EXPECT_TRUE(
                testing::PostOneLineDocument(testing::CardLine(20000 + order, 10, item, 100, 1000)))
                << context;
            StoreOrder(order, kCustomer, {{item, 5}, {"102", 6}});
            std::int32_t delivered = -1;  // the line a "delete" deletes
            if (update == "delete") Deliver(order, delivered);
            if (HasFailure()) return testing::StoppedStation{"not run", 1};
            return testing::RunStations(
                "StoppedDelivery",
                {std::to_string(order), kind, std::to_string(nth), update,
                 std::to_string(delivered)},
                "BusyStockStation",
                {{std::to_string(seed), item}, {std::to_string(seed + 1), item}}, context);
        };
        const auto check = [&](int nth, const std::string& context, bool completed) {
            const std::int32_t order = base + nth;
            const std::string item = testing::StepItem(order);
            ExpectCoverageOf(order, kCustomer, {{Bare(Item(item)), 5}, {Bare(Item("102")), 6}},
                             context);
            ExpectCoverageOf(kOtherOrder, kOtherCustomer, {{Bare(Item("101")), 4}}, context);
            if (!completed) return;
            const std::map<std::string, double> expected =
                update == "header"   ? std::map<std::string, double>{{item, 5}, {"102", 6}}
                : update == "delete" ? std::map<std::string, double>{{item, 0}, {"102", 0}}
                                     : std::map<std::string, double>{{item, 3}, {"102", 0}};
            std::map<std::string, double> sums = LinesNaming(ReferenceOf(order));
            for (const auto& [key, quantity] : expected)
                EXPECT_DOUBLE_EQ(sums[Bare(Item(key))], quantity) << context << " " << key;
        };
        WalkWritePoints(update, kind, stopAt, check, "the intent, the line, the card, the order");
    }

    // Posts the delivery line of the order with its coverage, as the line
    // dialog does; `recno` gets its record.
    void Deliver(std::int32_t order, std::int32_t& recno) {
        const DocumentRecord line = DeliveryLine(order);
        TReceivedOrderLineLink link(ReferenceOf(order), false, kCustomer);
        ASSERT_TRUE(link.Status == 0 && link.FindLine(line, true));
        const std::string coverage = link.PlanCoverage(line, true, 0);
        ASSERT_TRUE(testing::PostOneLineDocument(line, coverage, &recno));
        link.UpdateCoveredFlag();
        link.Done();
    }
};

TEST_F(OrderCoverageCrashTest, ALineDeliveringAnOrderStoppedAnywhereLeavesItsCoverageWithIt) {
    Walk("line", "fail", 100);
    Walk("line", "kill", 300);
}

TEST_F(OrderCoverageCrashTest, ADeletedDeliveryStoppedAnywhereTakesItsCoverageBackWithIt) {
    Walk("delete", "fail", 900);
    Walk("delete", "kill", 1100);
}

TEST_F(OrderCoverageCrashTest, LinesMadeFromTheHeadersOrderStoppedAnywhereKeepTheirCoverage) {
    Walk("header", "fail", 500);
    Walk("header", "kill", 700);
}

}  // namespace
}  // namespace kavlen
