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

#include <csignal>
#include <map>
#include <memory>
#include <string>

#include "base/messages/message_box_script.h"
#include "base/numbers/date_num.h"
#include "orders/received/orders_test_support.h"
#include "orders/received_agenda/order_links.h"
#include "platform/write_faults.h"
#include "stock/posting/card_indexes.h"
#include "stock/posting/card_line_check.h"
#include "stock/posting/document_line_posting.h"
#include "stock/posting/order_link.h"
#include "testing/child_process.h"
#include "testing/crash_walk.h"

namespace kavlen {
namespace {

using testing::Item;

constexpr int kYear = 26;
constexpr int kCustomer = 5;
constexpr int kOtherCustomer = 6;
constexpr std::int32_t kOtherOrder = 13;  // 101:4 of the other customer

// An item key as the files hold it, without its padding.
std::string Bare(std::string_view key) {
    while (!key.empty() && (key.back() == ' ' || key.back() == '\0')) key.remove_suffix(1);
    return std::string(key);
}

// The year's reference of an order, as document lines carry it.
std::int32_t ReferenceOf(std::int32_t order) {
    return kYear * 1000000 + order;
}

// A station as start-up makes it: the stock files open, the orders' follow-up
// of a posting installed.
struct CoverageStation : testing::CardStation {
    CoverageStation() {
        OrderSourceCode = "??";
        PostingFollowUpCalls.apply = ApplyOrderCoverage;
    }
};

// A one-line document of its own number; `recno` gets its record.
bool PostLine(DocumentRecord line, std::string_view coverage = {}, std::int32_t* recno = nullptr) {
    line.ordinal = 1;
    if (!DocumentFile->RegisterDocument(line.number, line.warehouse, 0)) return false;
    std::int32_t at = -1;
    const bool posted = PostDocumentLine(*CardFile, line, line, at, -1, true, nullptr, coverage);
    DocumentFile->ReleaseDocument(line.number);
    if (recno) *recno = at;
    return posted;
}

// The item a step's order delivers: one of its own, so that the re-pricing of
// its chain stays as short as the step's own postings on it.
std::string ItemOf(std::int32_t order) {
    return std::to_string(1000 + order);
}

// The issue of 3 pieces of the order's item priced at the card's average
// that delivers the order.
DocumentRecord DeliveryLine(std::int32_t order) {
    DocumentRecord line = testing::CardLine(50000 + order, 60, ItemOf(order), 3, 0);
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
    bool done = false;
    try {
        if (header) {
            DocumentRecord first = line;
            first.ordinal = 1;
            done = DocumentFile->RegisterDocument(first.number, first.warehouse, 0);
            testing::ArmWriteFault(args.at(1), args.at(2));
            CreateFromCustomerOrder(first);
            DocumentFile->ReleaseDocument(first.number);
            // The lines' accounts name a material group this firm has no
            // list of: said, and the lines go in all the same.
            SetWriteFault(0, WriteFault::kNone);
            for (const auto& box : boxes.Boxes())
                done = done && box.text.find("neexistuje") != std::string::npos;
            testing::TellParent(done ? "done" : "refused");
            return 0;
        } else if (deleting) {
            testing::ArmWriteFault(args.at(1), args.at(2));
            done = CancelDocumentLine(*CardFile, line, recno, link.get());
            link->Done();
        } else {
            const std::string coverage = link->PlanCoverage(line, true, 0);
            testing::ArmWriteFault(args.at(1), args.at(2));
            done = !coverage.empty() && PostLine(line, coverage);
            link->UpdateCoveredFlag();
            link->Done();
        }
    } catch (const ProgramEnded&) {
        SetWriteFault(0, WriteFault::kNone);  // the link lets the order go on the way out
        testing::TellParent("ended: " +
                            (boxes.Boxes().empty() ? std::string() : boxes.Boxes().back().text));
        return 1;
    }
    SetWriteFault(0, WriteFault::kNone);
    testing::TellParent(done && boxes.Boxes().empty()
                            ? "done"
                            : "refused: " + (boxes.Boxes().empty()
                                                 ? std::string()
                                                 : FileToScreen(boxes.Boxes().back().text)));
    return 0;
}

// Receipts of 101 or of the step's item args[1] and issues of 103 (seed
// args[0]), half before the
// parent's "more"; "ok" when none was refused.
KAVLEN_TEST_CHILD(BusyStockStation) {
    MessageBoxScript boxes;
    CoverageStation station;
    testing::TellParent("open");
    testing::WaitForParent();
    const int seed = std::stoi(args.at(0));
    bool all = true;
    try {
        for (int i = 0; i < 4; ++i) {
            if (i == 2) testing::WaitForParent();
            const bool issue = i % 2 == 1;
            DocumentRecord line = testing::CardLine(100000 + seed * 10 + i, issue ? 60 : 10,
                                                    issue ? "103" : (seed % 2 ? args.at(1) : "101"),
                                                    2, issue ? 0 : 20 + i);
            if (issue) line.flags |= kDocReprice;
            all = PostLine(line) && all;
        }
    } catch (const ProgramEnded&) {
        testing::TellParent("ended");
        return 1;
    }
    testing::TellParent(all && boxes.Boxes().empty()
                            ? "ok"
                            : "refused: " + (boxes.Boxes().empty()
                                                 ? std::string()
                                                 : FileToScreen(boxes.Boxes().back().text)));
    return 0;
}

class OrderCoverageCrashTest : public testing::CardTest {
protected:
    void SetUp() override {
        CardTest::SetUp();
        OrderSourceCode = "??";
        PostingFollowUpCalls.apply = ApplyOrderCoverage;
        testing::UseMovementTypes({{10, 1}, {60, 0}});
        testing::UseWarehouses({{testing::CardWarehouseCode(), EncodeDateNum(1, 3, 2026)}});
        ASSERT_TRUE(OpenCardFile(testing::CardWarehouseCode()));
        {
            TItemIndexFile index;
            ASSERT_TRUE(index.Create());
        }
        testing::HoldSemaphore(semaphore_);
        for (int k = 0; k < 3; ++k)
            ASSERT_TRUE(PostLine(testing::CardLine(1 + k, 10, std::to_string(101 + k), 500, 5000)));
        StoreOrder(kOtherOrder, kOtherCustomer, {{"101", 4}});
    }
    void TearDown() override {
        CloseBlockingCards();
        OrderSourceCode = "00";
        PostingFollowUpCalls = {};
        CardTest::TearDown();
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

    void Reopen() {
        CloseCardFile();
        CloseMonthDocumentFile();
        OpenDocumentFile(WorkingPeriod.MonthText);
        ASSERT_TRUE(OpenCardFile(testing::CardWarehouseCode()));
    }

    // The live document lines delivering an order, summed by item.
    std::map<std::string, double> Delivered(std::int32_t order) {
        std::map<std::string, double> sums;
        for (std::int32_t n = 0; n < DocumentFile->RecordCount(); ++n) {
            DocumentRecord r{};
            DocumentFile->ReadRecordInto(n, r);
            if ((r.flags & kDocMovement) && !(r.flags & kDocCancelled) &&
                r.inventoryNumber == ReferenceOf(order))
                sums[Bare(r.item.View())] += r.quantity.ToDouble();
        }
        return sums;
    }

    // Each line of the order covered by what its documents delivered, its
    // blocking card at what is left; `ordered` by item.
    void ExpectCoverageOf(std::int32_t order, int customer,
                          const std::map<std::string, double>& ordered,
                          const std::string& context) {
        const std::map<std::string, double> delivered = Delivered(order);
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
        bool completed = false;
        int stops = 0;
        for (int nth = 1; nth <= 80 && !completed; ++nth) {
            // An order of its own each time: 5 of the step's item (100 on
            // stock) and 6 of 102.
            const std::int32_t order = base + nth;
            const int seed = 2 * order;  // the busy stations' document numbers
            const std::string context = update + " " + kind + " at write " + std::to_string(nth);
            const std::string item = ItemOf(order);
            ASSERT_TRUE(PostLine(testing::CardLine(20000 + order, 10, item, 100, 1000)));
            ASSERT_NO_FATAL_FAILURE(StoreOrder(order, kCustomer, {{item, 5}, {"102", 6}}));
            std::int32_t delivered = -1;  // the line a "delete" deletes
            if (update == "delete") {
                ASSERT_NO_FATAL_FAILURE(Deliver(order, delivered));
            }
            const testing::StoppedStation result = testing::RunStations(
                "StoppedDelivery",
                {std::to_string(order), kind, std::to_string(nth), update,
                 std::to_string(delivered)},
                "BusyStockStation",
                {{std::to_string(seed), item}, {std::to_string(seed + 1), item}}, context);
            Reopen();
            for (const std::string& difference : CardLineDifferences(*CardFile, *DocumentFile))
                ADD_FAILURE() << context << ": " << FileToScreen(difference);
            ExpectCoverageOf(order, kCustomer, {{Bare(Item(item)), 5}, {Bare(Item("102")), 6}},
                             context);
            ExpectCoverageOf(kOtherOrder, kOtherCustomer, {{Bare(Item("101")), 4}}, context);
            if (HasFailure()) return;
            completed = result.exitCode == 0;
            if (completed) {
                EXPECT_EQ(result.answer, "done") << context;
                const std::map<std::string, double> expected =
                    update == "header"   ? std::map<std::string, double>{{item, 5}, {"102", 6}}
                    : update == "delete" ? std::map<std::string, double>{{item, 0}, {"102", 0}}
                                         : std::map<std::string, double>{{item, 3}, {"102", 0}};
                std::map<std::string, double> sums = Delivered(order);
                for (const auto& [key, quantity] : expected)
                    EXPECT_DOUBLE_EQ(sums[Bare(Item(key))], quantity) << context << " " << key;
            } else if (kind == "kill") {
                ++stops;
                EXPECT_EQ(result.exitCode, 128 + SIGKILL) << context << ": " << result.answer;
            } else {
                ++stops;
                EXPECT_EQ(result.answer.rfind("ended: ", 0), 0u)
                    << context << ": " << result.answer;
            }
        }
        EXPECT_TRUE(completed) << update << " " << kind;
        EXPECT_GE(stops, 4) << update << " " << kind
                            << ": the intent, the line, the card, the order at least";
    }

    // Posts the delivery line of the order with its coverage, as the line
    // dialog does; `recno` gets its record.
    void Deliver(std::int32_t order, std::int32_t& recno) {
        const DocumentRecord line = DeliveryLine(order);
        TReceivedOrderLineLink link(ReferenceOf(order), false, kCustomer);
        ASSERT_TRUE(link.Status == 0 && link.FindLine(line, true));
        const std::string coverage = link.PlanCoverage(line, true, 0);
        ASSERT_TRUE(PostLine(line, coverage, &recno));
        link.UpdateCoveredFlag();
        link.Done();
    }

    FileVar semaphore_;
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
