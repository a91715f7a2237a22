// An outgoing line that delivers no order stopped at every write point: a
// station posts an issue of an item a customer's hand-entered blocking card
// holds, as the line dialog posts it (the card's quantity planned under the
// update lock, then the line with it), or deletes such an issue, as the
// document's line list deletes it (the card given back with the
// cancellation), or posts it as a produced line of an outgoing type of own
// production with its consumption document (the card with both), and is
// killed (or its write fails, which ends it) at the first write, the second,
// ... until it runs through, while two other stations issue and receive the
// same item for the same customer before and after. After each stop: every
// line in its card's chain once and every card the replay of its lines, and
// the blocking card lower by exactly the customer's live outgoing lines of
// the item.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/messages/message_box_script.h"
#include "orders/blocking_cards/blocking_card_list.h"
#include "orders/blocking_cards/blocking_card_test_support.h"
#include "orders/blocking_cards/follow_up_walk_test_support.h"
#include "orders/blocking_cards/order_stock_hooks.h"
#include "orders/sent/posting_follow_up.h"
#include "stock/posting/document_line_posting.h"
#include "testing/child_process.h"
#include "testing/crash_walk.h"
#include "windows/stock/documents/line_posting_flow.h"

namespace kavlen {
namespace {

constexpr int kCustomer = 5;
constexpr double kBlocked = 1000;  // the hand-entered card of each step's item
constexpr int kProduction = 70;    // own production of an outgoing type

// A line of the customer without an order.
DocumentRecord CustomerLine(std::int32_t number, int type, const std::string& item, double quantity,
                            double amount) {
    DocumentRecord line = testing::CardLine(number, type, item, quantity, amount);
    line.firm = static_cast<std::int16_t>(kCustomer);
    if (type != 10) line.flags |= kDocReprice;
    return line;
}

// The orders' follow-up of the stock postings, as start-up installs it.
void InstallBookingCalls() {
    PostingFollowUpCalls.applyOrders = ApplyOrderPostingFollowUp;
}

// A station as start-up makes it: the stock files open, the blocking cards'
// follow-up installed.
struct BookingStation : testing::CardStation {
    BookingStation() { InstallBookingCalls(); }
};

// A one-line document of its own number, as the line dialog posts it: an
// outgoing line with its blocking cards planned under the update lock (or,
// when none were planned, booked after the posting); `at` gets its record.
bool PostLine(DocumentRecord line, std::int32_t* at = nullptr) {
    line.ordinal = 1;
    std::string booking;
    const bool outgoing = IsOutgoingMovementRecord(line);
    const bool posted = testing::PostOneLineDocument(line, {}, at, [&] {
        if (outgoing) booking = PlanBookDocumentLine(line, line, true);
        return booking;
    });
    if (posted && outgoing && booking.empty()) BookDocumentLine(line, line, true);
    return posted;
}

// The issue of 3 pieces of a step's item to the customer.
DocumentRecord StepIssue(int step) {
    return CustomerLine(50000 + step, 60, testing::StepItem(step), 3, 0);
}

// The step's issue as a line produced from one piece of 103, posted as the
// line dialog posts it: its blocking card planned under the update lock on
// the line as entered (or, when none was planned, booked after the posting),
// then the line with its consumption document and the card.
bool ProduceLine(int step) {
    DocumentRecord line = CustomerLine(50000 + step, kProduction, testing::StepItem(step), 3, 0);
    line.ordinal = 1;
    const DocumentRecord entered = line;
    const std::vector<RecipeMaterial> materials = {
        {testing::kCardWarehouse, TextToItemKey("103", ItemKeyType()), 1}};
    if (!DocumentFile->RegisterDocument(line.number, line.warehouse, 0)) return false;
    std::int32_t at = -1, consumption = 0;
    std::string booking;
    const bool posted = PostProducedLine(*CardFile, line, at, -1, materials, consumption, [&] {
        booking = PlanBookDocumentLine(line, line, true);
        return booking;
    });
    if (posted && booking.empty()) BookDocumentLine(entered, entered, true);
    DocumentFile->ReleaseDocument(line.number);
    return posted && consumption > 0;
}

// With the write fault args[1] at write args[2]: posts step args[0]'s issue,
// with args[3] "produce" as a produced line, or with "delete" deletes it,
// posted before at record args[4], as the line list deletes a line. Answers
// "done" or what ended it.
KAVLEN_TEST_CHILD(StoppedIssue) {
    MessageBoxScript boxes;
    BookingStation station;
    const int step = std::stoi(args.at(0));
    testing::TellParent("open");
    testing::WaitForParent();
    if (args.at(3) == "produce") {
        // The consumption line's accounts name a material group this firm
        // has no list of: said, and the line goes in all the same.
        return testing::AnswerStoppedUpdate(
            boxes,
            [&] {
                testing::ArmWriteFault(args.at(1), args.at(2));
                return ProduceLine(step);
            },
            [](const std::string& box) { return box.find("neexistuje") != std::string::npos; });
    }
    return testing::AnswerStoppedUpdate(boxes, [&] {
        if (args.at(3) == "delete") {
            const std::int32_t recno = std::stoi(args.at(4));
            DocumentRecord stored{};
            DocumentFile->ReadRecordInto(recno, stored);
            testing::ArmWriteFault(args.at(1), args.at(2));
            return CancelLineWithFollowUps(*CardFile, stored, recno, nullptr);
        }
        testing::ArmWriteFault(args.at(1), args.at(2));
        return PostLine(StepIssue(step));
    });
}

// Receipts and issues of the step's item args[1] for the customer (seed
// args[0]), half before the parent's "more"; "ok" when none was refused.
// Their documents take even numbers: the consumption document of a produced
// line takes the highest number + 1 from the series, which must not be the
// number one of these is about to register.
KAVLEN_TEST_CHILD(BusyIssueStation) {
    BookingStation station;
    const int seed = std::stoi(args.at(0));
    return testing::RunBusyStation(
        [&](int i) {
            const bool issue = i % 2 == 1;
            return CustomerLine(100000 + seed * 10 + 2 * i, issue ? 60 : 10, args.at(1), 2,
                                issue ? 0 : 20 + i);
        },
        [](const DocumentRecord& line) { return PostLine(line); });
}

// Makes the customer's hand-entered card of item args[0] at args[1] pieces
// while the parent keeps its blocking cards open; answers "made".
KAVLEN_TEST_CHILD(CardMaker) {
    BookingStation station;
    OpenBlockingCards();
    BlockingCards->SetCardQuantity(CustomerLine(0, 10, args.at(0), 0, 0), std::stod(args.at(1)));
    CloseBlockingCards();
    testing::TellParent("made");
    return 0;
}

class LineBookingCrashTest : public testing::FollowUpWalkTest {
protected:
    void SetUp() override {
        FollowUpWalkTest::SetUp();
        InstallBookingCalls();
        // Issues of characteristic 4: a deleted one gives its card back.
        ASSERT_NO_FATAL_FAILURE(SetUpFirm({{10, 1}, {60, 4}, {kProduction, 10}}));
    }
    void TearDown() override {
        CloseBlockingCards();
        PostingFollowUpCalls = {};
        FollowUpWalkTest::TearDown();
    }

    // The customer's live outgoing lines of an item.
    double Issued(const std::string& item) {
        const DocumentRecord probe = CustomerLine(0, 60, item, 0, 0);
        double sum = 0;
        for (std::int32_t n = 0; n < DocumentFile->RecordCount(); ++n) {
            DocumentRecord r{};
            DocumentFile->ReadRecordInto(n, r);
            if ((r.flags & kDocMovement) && !(r.flags & kDocCancelled) &&
                IsOutgoingMovementRecord(r) && r.firm == kCustomer &&
                r.item.View() == probe.item.View())
                sum += r.quantity.ToDouble();
        }
        return sum;
    }

    // Stops the issue (`update` "issue"), the produced line ("produce") or
    // the issue's deletion ("delete") at write 1, 2, ... until it runs
    // through; steps from `base` + 1 on.
    void Walk(const std::string& update, const std::string& kind, int base) {
        if (update == "produce") {
            ASSERT_TRUE(PostLine(CustomerLine(base, 10, "103", 500, 5000)));  // the material
        }
        const auto receiptOf = [&](int step) {
            return CustomerLine(20000 + step, 10, testing::StepItem(step), 100, 1000);
        };
        const auto stopAt = [&](int nth, const std::string& context) {
            const int step = base + nth;
            const int seed = 2 * step;  // the busy stations' document numbers
            const std::string item = testing::StepItem(step);
            const DocumentRecord receipt = receiptOf(step);
            EXPECT_TRUE(PostLine(receipt)) << context;
            OpenBlockingCards();
            BlockingCards->SetCardQuantity(receipt, kBlocked);
            CloseBlockingCards();
            std::int32_t issued = -1;  // the issue a "delete" deletes
            if (update == "delete") {
                EXPECT_TRUE(PostLine(StepIssue(step), &issued)) << context;
            }
            if (HasFailure()) return testing::StoppedStation{"not run", 1};
            return testing::RunStations(
                "StoppedIssue",
                {std::to_string(step), kind, std::to_string(nth), update, std::to_string(issued)},
                "BusyIssueStation",
                {{std::to_string(seed), item}, {std::to_string(seed + 1), item}}, context);
        };
        const auto check = [&](int nth, const std::string& context, bool completed) {
            const int step = base + nth;
            const double live = Issued(testing::StepItem(step));
            EXPECT_DOUBLE_EQ(testing::CardQuantity(LineCardKey(receiptOf(step))), kBlocked - live)
                << context << ": the card after " << live << " issued";
            // The busy stations' two issues of 2 each, and the step's own.
            if (completed) {
                EXPECT_DOUBLE_EQ(live, (update == "delete" ? 0 : 3) + 2 * 2 * 2) << context;
            }
        };
        WalkWritePoints(update, kind, stopAt, check,
                        "the intent, the line, the card, the blocking card");
    }
};

TEST_F(LineBookingCrashTest, AnIssueWithoutAnOrderStoppedAnywhereLeavesItsBlockingCardWithIt) {
    Walk("issue", "fail", 100);
    Walk("issue", "kill", 300);
}

TEST_F(LineBookingCrashTest, AProducedOutgoingLineStoppedAnywhereLeavesItsBlockingCardWithIt) {
    Walk("produce", "fail", 900);
    Walk("produce", "kill", 1100);
}

// The document's lines window keeps the blocking cards open from line to
// line: a card another station makes meanwhile is booked by the next line.
TEST_F(LineBookingCrashTest, ACardMadeElsewhereWhileTheLinesWindowKeepsTheCardsIsBooked) {
    const std::string item = testing::StepItem(1500);
    ASSERT_TRUE(PostLine(CustomerLine(1500, 10, item, 100, 1000)));
    BlockingCardsScope window;
    ASSERT_TRUE(PostLine(CustomerLine(1501, 60, item, 3, 0)));  // no card yet
    testing::ChildProcess maker("CardMaker", {item, "10"});
    EXPECT_EQ(maker.ReadLine(), "made");
    EXPECT_EQ(maker.Wait(), 0);
    ASSERT_TRUE(PostLine(CustomerLine(1502, 60, item, 3, 0)));
    EXPECT_DOUBLE_EQ(testing::CardQuantity(LineCardKey(CustomerLine(0, 10, item, 0, 0))), 7);
}

TEST_F(LineBookingCrashTest, ADeletedIssueStoppedAnywhereGivesItsBlockingCardBackWithIt) {
    Walk("delete", "fail", 500);
    Walk("delete", "kill", 700);
}

}  // namespace
}  // namespace kavlen
