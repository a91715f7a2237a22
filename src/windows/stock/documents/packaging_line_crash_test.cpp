// A line of a packaging item stopped at every write point: a station of
// letter A posts crates received from partner 12 as the line dialog posts
// them (the line, then its packaging card KVK0.M<mm>), or deletes such a
// line as the document's line list deletes it, and is killed (or its write
// fails, which ends it) at the first write, the second, ... until it runs
// through, while two stations post crates of the same partner before and
// after: one of letter A onto the same card, one of letter B (whose
// warehouse is 01/002) onto the partner's card of that warehouse in the same
// file, which finishes first what the stopped station left there. After
// each stop the parent, a station of letter A, opens its documents: every
// stock card is the replay of its lines, and each packaging card holds
// exactly the live lines of its warehouse and item.

#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "agendas/packaging/packaging_cards.h"
#include "agendas/packaging/packaging_journal.h"
#include "base/messages/message_box_script.h"
#include "base/numbers/date_num.h"
#include "base/numbers/real48.h"
#include "core/program/business_predicates.h"
#include "core/program/data_file_names.h"
#include "orders/blocking_cards/follow_up_walk_test_support.h"
#include "orders/sent/posting_follow_up.h"
#include "platform/file_system.h"
#include "platform/host_path.h"
#include "stock/documents/document_registry.h"
#include "stock/posting/posting_intent.h"
#include "testing/child_process.h"
#include "testing/crash_walk.h"
#include "windows/agendas/packaging/packaging_recalculation.h"
#include "windows/stock/documents/document_line_list.h"
#include "windows/stock/documents/document_line_operations.h"
#include "windows/stock/documents/line_posting_flow.h"

namespace kavlen {
namespace {

constexpr int kPartner = 12;
constexpr int kOtherWarehouse = 1002;

// Every walk step's item (testing::StepItem) is a crate.
void UsePackaging() {
    BusinessConfig.receivedPackagingGroup = 90;
    std::string crates;
    for (int step = 0; step < 1400; ++step)
        crates += ItemKeyText(TextToItemKey(testing::StepItem(step), ItemKeyType())) + ":";
    BusinessConfig.packagingItems = crates;
    // As start-up installs them.
    PostingFollowUpCalls.applyPackaging = ApplyPackagingFollowUp;
    PostingFollowUpCalls.applyOrders = ApplyOrderPostingFollowUp;
}

// A station of `letter` as start-up makes it, at a firm with packaging: its
// documents and both warehouses' cards open.
struct PackagingStation : testing::CardStation {
    explicit PackagingStation(const std::string& letter) : CardStation(kOtherWarehouse) {
        UsePackaging();
        if (letter == UserLetter) return;
        CloseMonthDocumentFile();
        UserLetter = letter;
        OpenDocumentFile(WorkingPeriod.MonthText);
    }
    // Letter B posts into the other warehouse.
    bool Other() const { return UserLetter == "B"; }
    TStockCardFile& Cards() { return Other() ? *target : *CardFile; }
    std::int32_t Warehouse() const { return Other() ? kOtherWarehouse : testing::kCardWarehouse; }
};

// `quantity` crates of the step `step` received from the partner for
// `amount` into the warehouse of `cards`, a one-line document of its own
// number, posted as the line dialog posts it; `recno` gets its record.
bool ReceiveCrates(TStockCardFile& cards, std::int32_t warehouse, std::int32_t number, int step,
                   double quantity, double amount, std::int32_t* recno = nullptr) {
    DocumentRecord line = testing::CardLine(number, 10, testing::StepItem(step), quantity, amount);
    line.warehouse = warehouse;
    line.firm = kPartner;
    line.ordinal = 1;
    if (!DocumentFile->RegisterDocument(line.number, line.warehouse, 0)) return false;
    std::int32_t at = -1;
    LinePosting posting{line,    line,  true,  at,           -1,   nullptr,
                        nullptr, false, false, std::nullopt, false};
    const bool posted = PostLineWithFollowUps(cards, posting);
    DocumentFile->ReleaseDocument(line.number);
    if (recno) *recno = at;
    return posted;
}
bool ReceiveCrates(PackagingStation& station, std::int32_t number, int step, double quantity,
                   double amount) {
    return ReceiveCrates(station.Cards(), station.Warehouse(), number, step, quantity, amount);
}

// Letter A (or args[6]), with the write fault args[1] at write args[2], as args[4] says:
// "line", posts document args[0] of step args[3]; "delete", deletes the line
// posted before at record args[5] as the document's line list deletes it;
// "extra", spreads 10 % of extra costs over the lines of document args[0],
// which the list reposts itself.
KAVLEN_TEST_CHILD(StoppedCrates) {
    MessageBoxScript boxes;
    PackagingStation station(args.size() > 6 ? args.at(6) : "A");
    testing::TellParent(DocumentFile && CardFile ? "open" : "no files");
    testing::WaitForParent();
    return testing::AnswerStoppedUpdate(boxes, [&] {
        if (args.at(4) == "extra") {
            TSeznamB lines(DocumentFile->PositionOfDocument(std::stoi(args.at(0))) + 1);
            testing::ArmWriteFault(args.at(1), args.at(2));
            return DistributeExtraCosts(lines, 0.1);
        }
        if (args.at(4) == "delete") {
            const std::int32_t recno = std::stoi(args.at(5));
            DocumentRecord line{};
            DocumentFile->ReadRecordInto(recno, line);
            testing::ArmWriteFault(args.at(1), args.at(2));
            return CancelLineWithFollowUps(*CardFile, line, recno, nullptr);
        }
        testing::ArmWriteFault(args.at(1), args.at(2));
        return ReceiveCrates(station, std::stoi(args.at(0)), std::stoi(args.at(3)), 3, 76.5);
    });
}

// Letter args[1] posts four receipts of step args[2] (seed args[0]), two
// before the parent's "more".
KAVLEN_TEST_CHILD(BusyCrates) {
    PackagingStation station(args.at(1));
    const int seed = std::stoi(args.at(0)), step = std::stoi(args.at(2));
    return testing::RunBusyStation(
        [&](int i) { return testing::CardLine(100000 + seed * 10 + i, 10, "", 1, 10 + i); },
        [&](const DocumentRecord& line) {
            return ReceiveCrates(station, line.number, step, 1, line.amount.ToDouble());
        });
}

class PackagingLineCrashTest : public testing::FollowUpWalkTest {
protected:
    void SetUp() override {
        FollowUpWalkTest::SetUp();
        UsePackaging();
        ASSERT_NO_FATAL_FAILURE(SetUpFirm({{10, 1}, {60, 0}}));
        const std::string other = WarehouseNumberText(kOtherWarehouse);
        testing::UseWarehouses({{testing::CardWarehouseCode(), EncodeDateNum(1, 3, 2026)},
                                {other, EncodeDateNum(1, 3, 2026)}});
        CreateStockCardFile(other, WorkingPeriod.MonthText, WorkingPeriod.YearText2);
        ASSERT_TRUE(OpenCardFile(testing::CardWarehouseCode()));
        // Letter B's documents, there before its stations meet.
        UserLetter = "B";
        CreateDocumentFile();
        UserLetter = "A";
        DocumentRecord crates = testing::CardLine(2, 10, testing::StepItem(1), 1, 0);
        ASSERT_FALSE(PlanPackagingFollowUp(crates, crates, kOpNew).empty()) << "a packaging line";
    }
    void TearDown() override {
        PostingFollowUpCalls = {};
        BusinessConfig = BusinessSettings{};
        FollowUpWalkTest::TearDown();
    }

    // The partner's card of a warehouse and item as the file holds it,
    // without finishing anything.
    PackagingCardRecord StoredCard(std::int32_t warehouse, std::string_view item) {
        const std::string name =
            PackagingCardFileName(WorkingPeriod.MonthText, WorkingPeriod.YearText2);
        if (!FileOrFolderExists(name)) return PackagingCardRecord{};
        TPackagingCardFile file;
        file.ResetIS(name, &file.Header);
        PackagingCardRecord card{};
        card.key.Assign(PackagingCardKey(kPartner, warehouse, item), true);
        bool found = false;
        if (file.IsOpen()) file.ReadIS(&card, found);
        file.CloseIS();
        if (!found) card = PackagingCardRecord{};
        return card;
    }

    // Each packaging card of the partner holds the live lines of its
    // warehouse and item in both letters' documents.
    void ExpectCardsHoldTheLiveLines(const std::string& context) {
        std::map<std::pair<std::int32_t, std::string>, std::pair<double, double>> lines;
        for (const char* letter : {"A", "B"}) {
            std::ifstream in(HostPath(DocumentFileName(WorkingPeriod.MonthText,
                                                       WorkingPeriod.YearText2, letter)),
                             std::ios::binary);
            DocumentRecord r{};
            while (in.read(reinterpret_cast<char*>(&r), sizeof r))
                if ((r.flags & kDocMovement) && !(r.flags & kDocCancelled) && r.firm == kPartner) {
                    const std::int32_t warehouse = r.warehouse;  // packed
                    auto& [pieces, amount] = lines[{warehouse, std::string(r.item.View())}];
                    pieces += r.quantity.ToDouble();
                    amount += r.amount.ToDouble();
                }
        }
        for (const auto& [key, sums] : lines) {
            const PackagingCardRecord card = StoredCard(key.first, key.second);
            EXPECT_DOUBLE_EQ(card.receivedQuantity.ToDouble(), sums.first)
                << context << ": " << key.first << " " << ItemKeyText(key.second);
            EXPECT_NEAR(card.receivedAmount.ToDouble(), sums.second, 0.001)
                << context << ": " << key.first << " " << ItemKeyText(key.second);
        }
    }

    // Stops the line (`update` "line"), its deletion ("delete") or its
    // repricing by extra costs ("extra") at write 1, 2, ... until it runs
    // through; steps from `base` + 1 on.
    void Walk(const std::string& update, const std::string& kind, std::int32_t base) {
        const auto stopAt = [&](int nth, const std::string& context) {
            const std::int32_t number = base + nth;
            const std::string step = std::to_string(number);
            std::int32_t recno = -1;  // the line a "delete" deletes
            if (update != "line" &&
                !ReceiveCrates(*CardFile, testing::kCardWarehouse, number, number, 3, 76.5, &recno))
                ADD_FAILURE() << context << ": the line to delete or reprice";
            return testing::RunStations(
                "StoppedCrates",
                {step, kind, std::to_string(nth), step, update, std::to_string(recno)},
                "BusyCrates",
                {{std::to_string(2 * number), "A", step},
                 {std::to_string(2 * number + 1), "B", step}},
                context);
        };
        const auto check = [&](int, const std::string& context, bool) {
            ExpectCardsHoldTheLiveLines(context);
        };
        WalkWritePoints(update, kind, stopAt, check, "the intent, the line, the card, the journal");
    }
};

// A station of letter B killed at each write of a line of crates, then the
// month's packaging recalculated here (letter A), then letter B's next
// station opening its documents, which completes what the killed one left:
// each card holds the line once.
TEST_F(PackagingLineCrashTest, ARecalculationCountsAnotherLettersStoppedLineOnce) {
    bool completed = false;
    for (int nth = 1; nth <= 40 && !completed; ++nth) {
        const std::string context = "letter B killed at write " + std::to_string(nth);
        const std::string step = std::to_string(1300 + nth);
        testing::ChildProcess stopped("StoppedCrates",
                                      {step, "kill", std::to_string(nth), step, "line", "-1", "B"});
        ASSERT_EQ(stopped.ReadLine(), "open") << context;
        stopped.WriteLine("go");
        const std::string answer = stopped.ReadLine();
        completed = stopped.Wait() == 0;
        {
            MessageBoxScript boxes;
            RunPackagingRecalculation();
            for (const auto& box : boxes.Boxes()) ADD_FAILURE() << context << ": " << box.text;
        }
        CloseMonthDocumentFile();
        UserLetter = "B";
        OpenDocumentFile(WorkingPeriod.MonthText);
        CloseMonthDocumentFile();
        UserLetter = "A";
        Reopen();
        ExpectCardsHoldTheLiveLines(context);
        if (HasFailure()) return;
        if (completed) EXPECT_EQ(answer, "done") << context;
    }
    EXPECT_TRUE(completed);
}

TEST_F(PackagingLineCrashTest, ALineStoppedAnywhereLeavesItsPackagingCardWithIt) {
    Walk("line", "fail", 100);
    Walk("line", "kill", 300);
}

TEST_F(PackagingLineCrashTest, ADeletedLineStoppedAnywhereTakesItsPackagingCardBack) {
    Walk("delete", "fail", 500);
    Walk("delete", "kill", 700);
}

// A line the list reposts itself (extra costs spread over a receipt of
// crates) takes its packaging card with it, as a packaging line the list
// adds to goods in packaging does: the same posting (PostListLine).
TEST_F(PackagingLineCrashTest, ALineTheListRepostsStoppedAnywhereKeepsItsPackagingCardWithIt) {
    Walk("extra", "fail", 900);
    Walk("extra", "kill", 1100);
}

}  // namespace
}  // namespace kavlen
