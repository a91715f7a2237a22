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

#include <csignal>
#include <map>
#include <string>
#include <vector>

#include "base/messages/message_box_script.h"
#include "orders/sent/sent_order_coverage.h"
#include "orders/sent/sent_orders_test_support.h"
#include "platform/write_faults.h"
#include "stock/posting/card_indexes.h"
#include "stock/posting/card_line_check.h"
#include "stock/posting/document_line_posting.h"
#include "stock/posting/stock_card_test_support.h"
#include "testing/child_process.h"
#include "testing/crash_walk.h"

namespace kavlen {
namespace {

using testing::Item;

constexpr int kYear = 26;
constexpr int kSupplier = 5;

// An item key as the files hold it, without its padding.
std::string Bare(std::string_view key) {
    while (!key.empty() && (key.back() == ' ' || key.back() == '\0')) key.remove_suffix(1);
    return std::string(key);
}

std::int32_t ReferenceOf(std::int32_t order) {
    return kYear * 1000000 + order;
}

// The item a step's order is for: one of its own, so that the re-pricing of
// its chain stays as short as the step's own postings on it.
std::string ItemOf(std::int32_t order) {
    return std::to_string(1000 + order);
}

// A station as start-up makes it: the stock files open, the sent orders'
// follow-up of a posting installed.
struct SentCoverageStation : testing::CardStation {
    SentCoverageStation() {
        PostingFollowUpCalls.apply = [](std::string_view bytes) { ApplySentOrderCoverage(bytes); };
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

// The receipt of 3 pieces of the order's item against it.
DocumentRecord ReceiptLine(std::int32_t order) {
    DocumentRecord line = testing::CardLine(50000 + order, 10, ItemOf(order), 3, 30);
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
    bool done = false;
    try {
        if (deleting) {
            testing::ArmWriteFault(args.at(1), args.at(2));
            done = CancelDocumentLine(*CardFile, line, recno, &link);
        } else {
            const std::string coverage = link.PlanCoverage(line, true, 0);
            testing::ArmWriteFault(args.at(1), args.at(2));
            done = PostLine(line, coverage);
            if (done && coverage.empty()) link.AddCoverage(line, true, 0);
        }
        link.Done();
    } catch (const ProgramEnded&) {
        SetWriteFault(0, WriteFault::kNone);  // the link lets the order go on the way out
        testing::TellParent("ended: " +
                            (boxes.Boxes().empty() ? std::string() : boxes.Boxes().back().text));
        return 1;
    }
    SetWriteFault(0, WriteFault::kNone);
    // The accounts of a consumption document's lines name a material group
    // this firm has no list of: said, and the lines go in all the same.
    for (const auto& box : boxes.Boxes())
        done = done && box.text.find("neexistuje") != std::string::npos;
    testing::TellParent(done ? "done" : "refused");
    return 0;
}

// Receipts of the step's item args[1] and issues of 103 (seed args[0]), half
// before the parent's "more"; "ok" when none was refused.
KAVLEN_TEST_CHILD(BusyReceiptStation) {
    MessageBoxScript boxes;
    SentCoverageStation station;
    testing::TellParent("open");
    testing::WaitForParent();
    const int seed = std::stoi(args.at(0));
    bool all = true;
    try {
        for (int i = 0; i < 4; ++i) {
            if (i == 2) testing::WaitForParent();
            const bool issue = i % 2 == 1;
            DocumentRecord line =
                testing::CardLine(100000 + seed * 10 + i, issue ? 60 : 10,
                                  issue ? "103" : args.at(1), 2, issue ? 0 : 20 + i);
            if (issue) line.flags |= kDocReprice;
            all = PostLine(line) && all;
        }
    } catch (const ProgramEnded&) {
        testing::TellParent("ended");
        return 1;
    }
    testing::TellParent(all && boxes.Boxes().empty() ? "ok" : "refused");
    return 0;
}

class SentOrderCoverageCrashTest : public testing::CardTest {
protected:
    void SetUp() override {
        CardTest::SetUp();
        PostingFollowUpCalls.apply = [](std::string_view bytes) { ApplySentOrderCoverage(bytes); };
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
    }
    void TearDown() override {
        PostingFollowUpCalls = {};
        CardTest::TearDown();
    }

    void Reopen() {
        CloseCardFile();
        CloseMonthDocumentFile();
        OpenDocumentFile(WorkingPeriod.MonthText);
        ASSERT_TRUE(OpenCardFile(testing::CardWarehouseCode()));
    }

    // The live document lines naming an order, summed by item.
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

    // Each line of the order covered by what the receipts delivered; `count`
    // lines in its chain.
    void ExpectCoverageOf(std::int32_t order, int count, const std::string& context) {
        const std::map<std::string, double> delivered = Delivered(order);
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
        bool completed = false;
        int stops = 0;
        for (int nth = 1; nth <= 80 && !completed; ++nth) {
            // An order of its own each time: 5 of the step's item and 6 of 102.
            const std::int32_t order = base + nth;
            const int seed = 2 * order;  // the busy stations' document numbers
            const std::string context = update + " " + kind + " at write " + std::to_string(nth);
            const std::string item = ItemOf(order);
            {
                auto orders = OpenSentOrderFile(kYear);
                testing::StoreSentOrder(
                    *orders, order, kSupplier,
                    {{testing::kCardWarehouse, item, 5}, {testing::kCardWarehouse, "102", 6}});
            }
            std::int32_t received = -1;  // the line a "delete" deletes
            if (update == "delete") {
                ASSERT_NO_FATAL_FAILURE(Receive(order, received));
            }
            const testing::StoppedStation result = testing::RunStations(
                "StoppedReceipt",
                {std::to_string(order), kind, std::to_string(nth), update,
                 std::to_string(received)},
                "BusyReceiptStation",
                {{std::to_string(seed), item}, {std::to_string(seed + 1), item}}, context);
            Reopen();
            for (const std::string& difference : CardLineDifferences(*CardFile, *DocumentFile))
                ADD_FAILURE() << context << ": " << FileToScreen(difference);
            ExpectCoverageOf(order, 2, context);
            if (HasFailure()) return;
            completed = result.exitCode == 0;
            if (completed) {
                EXPECT_EQ(result.answer, "done") << context;
                EXPECT_DOUBLE_EQ(Delivered(order)[Bare(Item(item))], update == "delete" ? 0 : 3)
                    << context;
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
                            << ": the intent, the line, the card, the order line at least";
    }

    // Posts the order's receipt line with its coverage, as the line dialog
    // does; `recno` gets its record.
    void Receive(std::int32_t order, std::int32_t& recno) {
        const DocumentRecord line = ReceiptLine(order);
        TSentOrderLineLink link(ReferenceOf(order), kSupplier);
        ASSERT_TRUE(link.Status == 0 && link.FindLine(line, true));
        ASSERT_TRUE(PostLine(line, link.PlanCoverage(line, true, 0), &recno));
        link.Done();
    }

    FileVar semaphore_;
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
