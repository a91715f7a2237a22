// An outgoing line that delivers no order stopped at every write point: a
// station posts an issue of an item a customer's hand-entered blocking card
// holds, as the line dialog posts it (the card's quantity planned under the
// update lock, then the line with it), or deletes such an issue, as the
// document's line list deletes it (the card given back with the
// cancellation), and is killed (or its write fails, which ends it) at the
// first write, the second, ... until it runs through,
// while two other stations issue and receive the same item for the same
// customer before and after. After each stop: every line in its card's chain
// once and every card the replay of its lines, and the blocking card lower
// by exactly the customer's live issues of the item.

#include <gtest/gtest.h>

#include <csignal>
#include <string>

#include "base/messages/message_box_script.h"
#include "orders/blocking_cards/blocking_card_list.h"
#include "orders/blocking_cards/blocking_card_test_support.h"
#include "orders/blocking_cards/order_stock_hooks.h"
#include "platform/write_faults.h"
#include "stock/posting/card_indexes.h"
#include "stock/posting/card_line_check.h"
#include "stock/posting/document_line_posting.h"
#include "stock/posting/document_lines.h"
#include "stock/posting/stock_card_test_support.h"
#include "testing/child_process.h"
#include "testing/crash_walk.h"

namespace kavlen {
namespace {

constexpr int kCustomer = 5;
constexpr double kBlocked = 1000;  // the hand-entered card of each step's item

// The item of a step: one of its own, with a card of its own.
std::string ItemOf(int step) {
    return std::to_string(1000 + step);
}

// A line of the customer without an order.
DocumentRecord CustomerLine(std::int32_t number, int type, const std::string& item, double quantity,
                            double amount) {
    DocumentRecord line = testing::CardLine(number, type, item, quantity, amount);
    line.firm = static_cast<std::int16_t>(kCustomer);
    if (type == 60) line.flags |= kDocReprice;
    return line;
}

// The blocking cards' calls of the stock documents, as start-up installs them.
void InstallBookingCalls() {
    PostingFollowUpCalls.apply = [](std::string_view bytes) { ApplyBlockingCardBooking(bytes); };
    DocumentLineCalls.releaseReservations = ReleaseDeletedLine;
    DocumentLineCalls.planReleaseReservations = PlanReleaseDeletedLine;
}

// A station as start-up makes it: the stock files open, the blocking cards'
// calls installed.
struct BookingStation : testing::CardStation {
    BookingStation() { InstallBookingCalls(); }
};

// A one-line document of its own number, as the line dialog posts it: an
// outgoing line with its blocking cards planned under the update lock (or,
// when none were planned, booked after the posting); `at` gets its record.
bool PostLine(DocumentRecord line, std::int32_t* at = nullptr) {
    line.ordinal = 1;
    if (!DocumentFile->RegisterDocument(line.number, line.warehouse, 0)) return false;
    std::int32_t recno = -1;
    std::string booking;
    const bool outgoing = IsOutgoingMovementRecord(line);
    const bool posted = PostDocumentLine(*CardFile, line, line, recno, -1, true, nullptr, {}, [&] {
        if (outgoing) booking = PlanBookDocumentLine(line, line, true);
        return booking;
    });
    if (posted && outgoing && booking.empty()) BookDocumentLine(line, line, true);
    DocumentFile->ReleaseDocument(line.number);
    if (at) *at = recno;
    return posted;
}

// The issue of 3 pieces of a step's item to the customer.
DocumentRecord StepIssue(int step) {
    return CustomerLine(50000 + step, 60, ItemOf(step), 3, 0);
}

// With the write fault args[1] at write args[2]: posts step args[0]'s issue,
// or with args[3] "delete" deletes it, posted before at record args[4], as
// the line list deletes a line. Answers "done" or what ended it.
KAVLEN_TEST_CHILD(StoppedIssue) {
    MessageBoxScript boxes;
    BookingStation station;
    const int step = std::stoi(args.at(0));
    testing::TellParent("open");
    testing::WaitForParent();
    bool done = false;
    try {
        if (args.at(3) == "delete") {
            const std::int32_t recno = std::stoi(args.at(4));
            DocumentRecord stored{};
            DocumentFile->ReadRecordInto(recno, stored);
            testing::ArmWriteFault(args.at(1), args.at(2));
            done = CancelDocumentLine(*CardFile, stored, recno, nullptr);
        } else {
            testing::ArmWriteFault(args.at(1), args.at(2));
            done = PostLine(StepIssue(step));
        }
    } catch (const ProgramEnded&) {
        SetWriteFault(0, WriteFault::kNone);
        testing::TellParent("ended: " +
                            (boxes.Boxes().empty() ? std::string() : boxes.Boxes().back().text));
        return 1;
    }
    SetWriteFault(0, WriteFault::kNone);
    testing::TellParent(done && boxes.Boxes().empty() ? "done" : "refused");
    return 0;
}

// Receipts and issues of the step's item args[1] for the customer (seed
// args[0]), half before the parent's "more"; "ok" when none was refused.
KAVLEN_TEST_CHILD(BusyIssueStation) {
    MessageBoxScript boxes;
    BookingStation station;
    testing::TellParent("open");
    testing::WaitForParent();
    const int seed = std::stoi(args.at(0));
    bool all = true;
    try {
        for (int i = 0; i < 4; ++i) {
            if (i == 2) testing::WaitForParent();
            const bool issue = i % 2 == 1;
            all = PostLine(CustomerLine(100000 + seed * 10 + i, issue ? 60 : 10, args.at(1), 2,
                                        issue ? 0 : 20 + i)) &&
                  all;
        }
    } catch (const ProgramEnded&) {
        testing::TellParent("ended");
        return 1;
    }
    testing::TellParent(all && boxes.Boxes().empty() ? "ok" : "refused");
    return 0;
}

class LineBookingCrashTest : public testing::CardTest {
protected:
    void SetUp() override {
        CardTest::SetUp();
        InstallBookingCalls();
        // Issues of characteristic 4: a deleted one gives its card back.
        testing::UseMovementTypes({{10, 1}, {60, 4}});
        testing::UseWarehouses({{testing::CardWarehouseCode(), EncodeDateNum(1, 3, 2026)}});
        ASSERT_TRUE(OpenCardFile(testing::CardWarehouseCode()));
        {
            TItemIndexFile index;
            ASSERT_TRUE(index.Create());
        }
        testing::HoldSemaphore(semaphore_);
    }
    void TearDown() override {
        CloseBlockingCards();
        PostingFollowUpCalls = {};
        DocumentLineCalls.releaseReservations = {};
        DocumentLineCalls.planReleaseReservations = {};
        CardTest::TearDown();
    }

    void Reopen() {
        CloseCardFile();
        CloseMonthDocumentFile();
        OpenDocumentFile(WorkingPeriod.MonthText);
        ASSERT_TRUE(OpenCardFile(testing::CardWarehouseCode()));
    }

    // The customer's live issues of an item.
    double Issued(const std::string& item) {
        const DocumentRecord probe = CustomerLine(0, 60, item, 0, 0);
        double sum = 0;
        for (std::int32_t n = 0; n < DocumentFile->RecordCount(); ++n) {
            DocumentRecord r{};
            DocumentFile->ReadRecordInto(n, r);
            if ((r.flags & kDocMovement) && !(r.flags & kDocCancelled) && r.movementType == 60 &&
                r.firm == kCustomer && r.item.View() == probe.item.View())
                sum += r.quantity.ToDouble();
        }
        return sum;
    }

    // Stops the issue (`update` "issue") or its deletion ("delete") at write
    // 1, 2, ... until it runs through; steps from `base` + 1 on.
    void Walk(const std::string& update, const std::string& kind, int base) {
        bool completed = false;
        int stops = 0;
        for (int nth = 1; nth <= 80 && !completed; ++nth) {
            const int step = base + nth;
            const int seed = 2 * step;  // the busy stations' document numbers
            const std::string context = update + " " + kind + " at write " + std::to_string(nth);
            const std::string item = ItemOf(step);
            const DocumentRecord receipt = CustomerLine(20000 + step, 10, item, 100, 1000);
            ASSERT_TRUE(PostLine(receipt));
            OpenBlockingCards();
            BlockingCards->SetCardQuantity(receipt, kBlocked);
            CloseBlockingCards();
            std::int32_t issued = -1;  // the issue a "delete" deletes
            if (update == "delete") {
                ASSERT_TRUE(PostLine(StepIssue(step), &issued));
            }
            const testing::StoppedStation result = testing::RunStations(
                "StoppedIssue",
                {std::to_string(step), kind, std::to_string(nth), update, std::to_string(issued)},
                "BusyIssueStation",
                {{std::to_string(seed), item}, {std::to_string(seed + 1), item}}, context);
            Reopen();
            for (const std::string& difference : CardLineDifferences(*CardFile, *DocumentFile))
                ADD_FAILURE() << context << ": " << FileToScreen(difference);
            const double live = Issued(item);
            EXPECT_DOUBLE_EQ(testing::CardQuantity(LineCardKey(receipt)), kBlocked - live)
                << context << ": the card after " << live << " issued";
            if (HasFailure()) return;
            completed = result.exitCode == 0;
            if (completed) {
                EXPECT_EQ(result.answer, "done") << context;
                // The busy stations' two issues of 2 each, and the step's own.
                EXPECT_DOUBLE_EQ(live, (update == "delete" ? 0 : 3) + 2 * 2 * 2) << context;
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
                            << ": the intent, the line, the card, the blocking card";
    }

    FileVar semaphore_;
};

TEST_F(LineBookingCrashTest, AnIssueWithoutAnOrderStoppedAnywhereLeavesItsBlockingCardWithIt) {
    Walk("issue", "fail", 100);
    Walk("issue", "kill", 300);
}

TEST_F(LineBookingCrashTest, ADeletedIssueStoppedAnywhereGivesItsBlockingCardBackWithIt) {
    Walk("delete", "fail", 500);
    Walk("delete", "kill", 700);
}

}  // namespace
}  // namespace kavlen
