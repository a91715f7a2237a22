// A receipt that covers a sent order stopped at every write point: a station
// posts a receipt line of the order's item, as the line dialog posts it (the
// coverage planned on the order's line link, then the line with it), or
// deletes such a line, as the document's line list deletes it (the coverage
// taken back with the cancellation), and is killed (or its write fails, which
// ends it) at the first write, the second, ... until it runs through, while
// two other stations post onto the same cards before and after. After each
// stop: every line in its card's chain once and every card the replay of its
// lines, and each order line covered by exactly what the receipts naming the
// order delivered.

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "base/messages/message_box_script.h"
#include "orders/blocking_cards/follow_up_walk_test_support.h"
#include "orders/sent/posting_follow_up.h"
#include "orders/sent/sent_order_coverage.h"
#include "orders/sent/sent_orders_test_support.h"
#include "stock/posting/document_line_posting.h"
#include "testing/child_process.h"
#include "testing/crash_walk.h"
#include "windows/stock/documents/line_posting_flow.h"

namespace kavlen {
namespace {

using testing::Bare;
using testing::Item;

constexpr int kYear = 26;
constexpr int kSupplier = 5;

std::int32_t ReferenceOf(std::int32_t order) {
    return kYear * 1000000 + order;
}

// A station as start-up makes it: the stock files open, the sent orders'
// follow-up of a posting installed.
struct SentCoverageStation : testing::CardStation {
    SentCoverageStation() { PostingFollowUpCalls.applyOrders = ApplyOrderPostingFollowUp; }
};

// The receipt of 3 pieces of the order's item against it.
DocumentRecord ReceiptLine(std::int32_t order) {
    DocumentRecord line = testing::CardLine(50000 + order, 10, testing::StepItem(order), 3, 30);
    line.firm = static_cast<std::int16_t>(kSupplier);
    line.inventoryNumber = ReferenceOf(order);
    return line;
}

// With the write fault args[1] at write args[2], as args[3] says: "line",
// the receipt line of sent order args[0] posted as the line dialog posts a
// receipt line naming an order (the coverage planned on the link, the line
// posted with it or, when the link plans none, the coverage added after the
// posting); "delete", that line posted before at record args[4] deleted as
// the line list deletes it. Answers "done" or what ended it.
KAVLEN_TEST_CHILD(StoppedReceipt) {
    MessageBoxScript boxes;
    SentCoverageStation station;
    const std::int32_t order = std::stoi(args.at(0));
    const bool deleting = args.at(3) == "delete";
    DocumentRecord line = ReceiptLine(order);
    const std::int32_t recno = std::stoi(args.at(4));
    if (deleting) DocumentFile->ReadRecordInto(recno, line);
    TSentOrderLineLink link(ReferenceOf(order), kSupplier);
    testing::TellParent(link.Status == 0 && (deleting || link.FindLine(line, true)) ? "open"
                                                                                    : "no order");
    testing::WaitForParent();
    // The accounts of a consumption document's lines name a material group
    // this firm has no list of: said, and the lines go in all the same.
    return testing::AnswerStoppedUpdate(
        boxes,
        [&] {
            bool done = false;
            if (deleting) {
                testing::ArmWriteFault(args.at(1), args.at(2));
                done = CancelLineWithFollowUps(*CardFile, line, recno, &link);
            } else {
                const std::string coverage = link.PlanCoverage(line, true, 0);
                testing::ArmWriteFault(args.at(1), args.at(2));
                done = testing::PostOneLineDocument(line, coverage);
                if (done && coverage.empty()) link.AddCoverage(line, true, 0);
            }
            link.Done();
            return done;
        },
        [](const std::string& box) { return box.find("neexistuje") != std::string::npos; });
}

// Receipts of the step's item args[1] and issues of 103 (seed args[0]), half
// before the parent's "more"; "ok" when none was refused.
KAVLEN_TEST_CHILD(BusyReceiptStation) {
    SentCoverageStation station;
    const int seed = std::stoi(args.at(0));
    return testing::RunBusyStation([&](int i) {
        const bool issue = i % 2 == 1;
        DocumentRecord line = testing::CardLine(100000 + seed * 10 + i, issue ? 60 : 10,
                                                issue ? "103" : args.at(1), 2, issue ? 0 : 20 + i);
        if (issue) line.flags |= kDocReprice;
        return line;
    });
}

class SentOrderCoverageCrashTest : public testing::FollowUpWalkTest {
protected:
    void SetUp() override {
        FollowUpWalkTest::SetUp();
        PostingFollowUpCalls.applyOrders = ApplyOrderPostingFollowUp;
        ASSERT_NO_FATAL_FAILURE(SetUpFirm({{10, 1}, {60, 0}}));
        for (int k = 0; k < 3; ++k)
            ASSERT_TRUE(testing::PostOneLineDocument(
                testing::CardLine(1 + k, 10, std::to_string(101 + k), 500, 5000)));
    }
    void TearDown() override {
        PostingFollowUpCalls = {};
        FollowUpWalkTest::TearDown();
    }

    // Each line of the order covered by what the receipts delivered; `count`
    // lines in its chain.
    void ExpectCoverageOf(std::int32_t order, int count, const std::string& context) {
        const std::map<std::string, double> delivered = LinesNaming(ReferenceOf(order));
        const SentOrderRecord stored = testing::StoredSentOrder(kYear, order);
        ASSERT_FALSE(stored.key.Empty()) << context;
        SentOrderLineFile lines(3, kYear);
        const std::vector<std::int32_t> chain = lines.Chain(stored.firstLine);
        EXPECT_EQ(static_cast<int>(chain.size()), count) << context;
        for (const std::int32_t record : chain) {
            SentOrderLineRecord line{};
            ASSERT_TRUE(lines.ReadLine(record, line)) << context;
            const auto d = delivered.find(Bare(line.item.View()));
            EXPECT_DOUBLE_EQ(line.covered.ToDouble(), d == delivered.end() ? 0 : d->second)
                << context << ": order " << order << " item " << ItemKeyText(line.item.View());
        }
    }

    // Stops the receipt (`update` "line") or its deletion ("delete") at
    // write 1, 2, ... until it runs through; orders from `base` + 1 on.
    void Walk(const std::string& update, const std::string& kind, std::int32_t base) {
        const auto stopAt = [&](int nth, const std::string& context) {
            // An order of its own each time: 5 of the step's item and 6 of 102.
            const std::int32_t order = base + nth;
            const int seed = 2 * order;  // the busy stations' document numbers
            const std::string item = testing::StepItem(order);
            {
                auto orders = OpenSentOrderFile(kYear);
                testing::StoreSentOrder(
                    *orders, order, kSupplier,
                    {{testing::kCardWarehouse, item, 5}, {testing::kCardWarehouse, "102", 6}});
            }
            std::int32_t received = -1;  // the line a "delete" deletes
            if (update == "delete") Receive(order, received);
            if (HasFailure()) return testing::StoppedStation{"not run", 1};
            return testing::RunStations(
                "StoppedReceipt",
                {std::to_string(order), kind, std::to_string(nth), update,
                 std::to_string(received)},
                "BusyReceiptStation",
                {{std::to_string(seed), item}, {std::to_string(seed + 1), item}}, context);
        };
        const auto check = [&](int nth, const std::string& context, bool completed) {
            const std::int32_t order = base + nth;
            ExpectCoverageOf(order, 2, context);
            if (!completed) return;
            const std::string item = Bare(Item(testing::StepItem(order)));
            EXPECT_DOUBLE_EQ(LinesNaming(ReferenceOf(order))[item], update == "delete" ? 0 : 3)
                << context;
        };
        WalkWritePoints(update, kind, stopAt, check,
                        "the intent, the line, the card, the order line");
    }

    // Posts the order's receipt line with its coverage, as the line dialog
    // does; `recno` gets its record.
    void Receive(std::int32_t order, std::int32_t& recno) {
        const DocumentRecord line = ReceiptLine(order);
        TSentOrderLineLink link(ReferenceOf(order), kSupplier);
        ASSERT_TRUE(link.Status == 0 && link.FindLine(line, true));
        ASSERT_TRUE(testing::PostOneLineDocument(line, link.PlanCoverage(line, true, 0), &recno));
        link.Done();
    }
};

TEST_F(SentOrderCoverageCrashTest,
       AReceiptCoveringASentOrderStoppedAnywhereLeavesItsCoverageWithIt) {
    Walk("line", "fail", 100);
    Walk("line", "kill", 300);
}

TEST_F(SentOrderCoverageCrashTest, ADeletedReceiptStoppedAnywhereTakesItsCoverageBackWithIt) {
    Walk("delete", "fail", 500);
    Walk("delete", "kill", 700);
}

}  // namespace
}  // namespace kavlen
