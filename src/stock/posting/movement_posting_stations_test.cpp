// Postings of several stations at once onto shared cards, and stations that
// die in the middle of a posting: real processes with real locks.

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <map>
#include <memory>
#include <random>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "base/messages/message_box_script.h"
#include "platform/write_faults.h"
#include "stock/documents/document_registry.h"
#include "stock/posting/card_recalculation.h"
#include "stock/posting/stock_card_test_support.h"
#include "testing/child_process.h"
#include "testing/crash_walk.h"

namespace kavlen {
namespace {

using testing::CardLine;
using testing::ChildProcess;

constexpr int kCards = 20;

// Three digits each: numeric keys are padded with zeros behind.
std::string ItemOf(int n) {
    return std::to_string(101 + n);
}

using testing::CardStation;

// A receipt of 1 to 5 pieces at 10 to 50 each, or an issue of 1 piece priced
// by the posting (at the card's average price), as the line entry does.
DocumentRecord RandomLine(std::mt19937& random, std::int32_t number, int item, bool issue) {
    const int quantity = issue ? 1 : 1 + static_cast<int>(random() % 5);
    const double amount = issue ? 0 : quantity * (10.0 + static_cast<double>(random() % 5) * 10.0);
    DocumentRecord line =
        CardLine(number, issue ? 60 : 10, ItemOf(item), quantity, amount, "Karta " + ItemOf(item));
    if (issue) line.flags |= kDocReprice;
    return line;
}

// Odd postings through PostMovementLocked, even ones through PostMovement
// with the lock inside.
bool PostOne(const DocumentRecord& line, int i) {
    std::int32_t recno = -1;
    if (i % 2 != 0) return PostMovementLocked(*CardFile, line, recno, -1, kOpNew);
    return PostMovement(*CardFile, line, recno, -1, kOpNew);
}

// Posts args[1] random movements onto the shared cards (seed args[0]); half
// of them before the parent's "more". Answers "ok".
KAVLEN_TEST_CHILD(CardPoster) {
    MessageBoxScript opening;  // refused issues are answered and go on
    std::unique_ptr<CardStation> holder;
    try {
        holder = std::make_unique<CardStation>();
    } catch (const ProgramEnded&) {
        testing::TellParent(
            "ended: " + (opening.Boxes().empty() ? std::string() : opening.Boxes().back().text));
        return 1;
    }
    testing::TellParent(CardFile && DocumentFile ? "open" : "no files");
    testing::WaitForParent();
    const int seed = std::stoi(args.at(0)), count = std::stoi(args.at(1));
    std::mt19937 random(static_cast<unsigned>(seed));
    for (int i = 0; i < count; ++i) {
        if (i == count / 2) testing::WaitForParent();
        PostOne(RandomLine(random, seed * 1000 + i, static_cast<int>(random() % kCards),
                           random() % 3 == 0),
                i);
    }
    testing::TellParent("ok");
    return 0;
}

// Posts random movements (seed args[0]) until it is killed; says "posting"
// after the first.
KAVLEN_TEST_CHILD(EndlessPoster) {
    MessageBoxScript boxes;
    CardStation station;
    testing::TellParent(CardFile && DocumentFile ? "open" : "no files");
    testing::WaitForParent();
    std::mt19937 random(static_cast<unsigned>(std::stoi(args.at(0))));
    for (int i = 0;; ++i) {
        PostOne(
            RandomLine(random, 50000 + i, static_cast<int>(random() % kCards), random() % 3 == 0),
            i);
        if (i == 0) testing::TellParent("posting");
    }
}

// Posts one receipt or issue (args[0]) onto the first card with the write
// fault args[1] at write args[2]; answers "writes <n>" or "done".
KAVLEN_TEST_CHILD(FaultPoster) {
    MessageBoxScript boxes;  // a refused issue is answered
    CardStation station;
    testing::TellParent(CardFile && DocumentFile ? "open" : "no files");
    testing::WaitForParent();
    std::mt19937 random(7);
    DocumentRecord line = RandomLine(random, 900, 0, args.at(0) == "issue");
    line.name = "Nazev " + args.at(2);  // a receipt renames the card: both indexes change
    // An issue at its own price re-prices nothing: its writes stay the same
    // however many issues the chain holds.
    line.flags = static_cast<std::int16_t>(line.flags & ~kDocReprice);
    if (line.movementType == 60) line.amount = 10.0L;
    testing::ArmWriteFault(args.at(1), args.at(2));
    PostOne(line, 0);
    const std::int64_t writes = WritesCounted();
    SetWriteFault(0, WriteFault::kNone);
    testing::TellParent(args.at(1) == "count" ? "writes " + std::to_string(writes) : "done");
    return 0;
}

class PostingStationsTest : public testing::CardTest {
protected:
    void SetUp() override {
        CardTest::SetUp();
        // New this month: a recalculation starts from an empty card.
        testing::UseWarehouses({{testing::CardWarehouseCode(), EncodeDateNum(1, 3, 2026)}});
        testing::HoldSemaphore(semaphore_);
    }
    void Reopen() {
        CloseCardFile();
        CloseMonthDocumentFile();
        OpenDocumentFile(WorkingPeriod.MonthText);
        ASSERT_TRUE(OpenCardFile(testing::CardWarehouseCode()));
    }
    std::vector<StockCardRecord> Cards() {
        std::vector<StockCardRecord> cards;
        if (CardFile->First()) return cards;
        while (!CardFile->Eof() && CardFile->OK()) {
            StockCardRecord c{};
            CardFile->ReadSE(&c);
            cards.push_back(c);
        }
        return cards;
    }
    struct Chain {
        long double quantity = 0;
        std::set<std::int32_t> records;
        bool reachedTail = false;
    };
    // The card's month chain, to its tail or to its end.
    Chain Walk(const StockCardRecord& card, bool toTail) {
        Chain chain;
        TDocumentFile& f = *DocumentFile;
        for (f.StartCardChain(card.monthLinks[2]); !f.CardChainEnded();) {
            f.NextOfCardChain();
            chain.records.insert(f.LastRead);
            if (f.IsLive()) {
                const long double q = f.Rec.quantity;
                chain.quantity += f.Rec.movementType == 60 ? -q : q;
            }
            if (f.LastRead == card.tail) {
                chain.reachedTail = true;
                if (toTail) break;
            }
        }
        return chain;
    }
    // Every card equals the live movements of its chain up to its tail, and
    // its chain holds records of its own item only; and every live record of
    // the file (all are movements here) is in its card's chain exactly once.
    void ExpectCardsMatchChains(const std::string& context) {
        std::map<std::string, std::map<std::int32_t, int>> chains;
        for (const StockCardRecord& card : Cards()) {
            std::map<std::int32_t, int>& visits = chains[card.item.Str()];
            TDocumentFile& f = *DocumentFile;
            for (f.StartCardChain(card.monthLinks[2]); !f.CardChainEnded();) {
                f.NextOfCardChain();
                if (++visits[f.LastRead] > 1) break;
            }
        }
        for (std::int32_t n = 0; n < DocumentFile->RecordCount(); ++n) {
            DocumentRecord r{};
            DocumentFile->ReadRecordInto(n, r);
            if ((r.flags & kDocCancelled) != 0) continue;
            EXPECT_EQ(chains[r.item.Str()][n], 1)
                << context << ": record " << n << " in its card's chain";
        }
        for (const StockCardRecord& card : Cards()) {
            const Chain chain = Walk(card, true);
            EXPECT_TRUE(card.tail == -1 || chain.reachedTail) << context;
            EXPECT_NEAR(static_cast<double>(chain.quantity), card.balanceQuantity.ToDouble(), 1e-9)
                << context << " item " << ItemKeyText(card.item.View());
            for (std::int32_t n : chain.records) {
                DocumentRecord r{};
                DocumentFile->ReadRecordInto(n, r);
                EXPECT_EQ(r.item.View(), card.item.View()) << context << " record " << n;
            }
        }
    }
    FileVar semaphore_;
};

TEST_F(PostingStationsTest, TwelveStationsPostOntoTwentySharedCards) {
    std::vector<std::unique_ptr<ChildProcess>> stations;
    for (int s = 1; s <= 12; ++s)
        stations.push_back(std::make_unique<ChildProcess>(
            "CardPoster", std::vector<std::string>{std::to_string(s), "40"}));
    for (auto& s : stations) ASSERT_EQ(s->ReadLine(), "open");
    for (auto& s : stations) s->WriteLine("go");
    for (auto& s : stations) s->WriteLine("more");
    for (auto& s : stations) {
        EXPECT_EQ(s->ReadLine(), "ok");
        EXPECT_EQ(s->Wait(), 0);
    }
    Reopen();
    ExpectCardsMatchChains("twelve stations");

    // Every record of the month is in the chain of its card exactly once.
    std::map<std::string, std::set<std::int32_t>> byItem;
    for (std::int32_t n = 0; n < DocumentFile->RecordCount(); ++n) {
        DocumentRecord r{};
        DocumentFile->ReadRecordInto(n, r);
        byItem[r.item.Str()].insert(n);
    }
    const std::vector<StockCardRecord> cards = Cards();
    EXPECT_EQ(cards.size(), static_cast<std::size_t>(kCards));

    const std::string before = testing::FileBytes(testing::CardFileHost());
    for (const StockCardRecord& card : cards) {
        CardFile->ReadCard(card.item.View());
        EXPECT_TRUE(RecalculateCard(false)) << ItemKeyText(card.item.View());
    }
    EXPECT_EQ(testing::FileBytes(testing::CardFileHost()), before)
        << "a recalculation changes no byte";
}

TEST_F(PostingStationsTest, StationKilledAtEveryWriteOfAReceiptAndAnIssue) {
    {
        TItemIndexFile index;
        ASSERT_TRUE(index.Create());
    }
    std::int32_t n = -1;
    ASSERT_TRUE(Post(CardLine(1, 10, ItemOf(0), 500, 5000), n));  // stock for the issues
    for (const std::string op : {"receipt", "issue"}) {
        // Killed at the first write, the second, ... until a posting gets
        // through: each run starts on what the runs before left.
        int killed = 0;
        for (int nth = 1; nth <= 200; ++nth) {
            const std::string context = op + " killed at write " + std::to_string(nth);
            const testing::StoppedStation stopped = testing::RunStations(
                "FaultPoster", {op, "kill", std::to_string(nth)}, "CardPoster",
                {{std::to_string(100 + nth), "6"}, {std::to_string(200 + nth), "6"}}, context);
            Reopen();
            ExpectCardsMatchChains(context);
            if (stopped.exitCode == 0) {
                EXPECT_EQ(stopped.answer, "done") << context;
                break;
            }
            EXPECT_EQ(stopped.exitCode, 128 + SIGKILL) << context;
            ++killed;
        }
        EXPECT_GE(killed, 3) << op << ": the record, the chain link and the card at least";
    }
    for (const StockCardRecord& card : Cards()) {
        CardFile->ReadCard(card.item.View());
        ASSERT_TRUE(RecalculateCard(false)) << ItemKeyText(card.item.View());
        CardFile->ReadCard(card.item.View());
        EXPECT_NEAR(static_cast<double>(Walk(CardFile->Card, false).quantity),
                    CardFile->Card.balanceQuantity.ToDouble(), 1e-9);
    }
}

TEST_F(PostingStationsTest, PosterKilledAtRandomMomentsLeavesTheOthersWorking) {
    std::mt19937 random(2026);
    for (int round = 0; round < 3; ++round) {
        std::vector<std::unique_ptr<ChildProcess>> stations;
        stations.push_back(std::make_unique<ChildProcess>(
            "EndlessPoster", std::vector<std::string>{std::to_string(round * 10 + 1)}));
        for (int s = 2; s <= 4; ++s)
            stations.push_back(std::make_unique<ChildProcess>(
                "CardPoster", std::vector<std::string>{std::to_string(round * 10 + s), "30"}));
        for (auto& s : stations) ASSERT_EQ(s->ReadLine(), "open");
        for (auto& s : stations) s->WriteLine("go");
        for (std::size_t k = 1; k < stations.size(); ++k) stations[k]->WriteLine("more");
        // The poster posts until it is killed, at whatever moment that is.
        ASSERT_EQ(stations[0]->ReadLine(), "posting");
        std::this_thread::sleep_for(std::chrono::milliseconds(5 + random() % 60));
        ::kill(stations[0]->Pid(), SIGKILL);
        EXPECT_EQ(stations[0]->Wait(), 128 + SIGKILL);
        for (std::size_t k = 1; k < stations.size(); ++k) {
            EXPECT_EQ(stations[k]->ReadLine(), "ok") << "round " << round;
            EXPECT_EQ(stations[k]->Wait(), 0);
        }
        Reopen();
        {
            // A station that comes after completes what the killed one left.
            DocumentFile->BeginUpdate();
            DocumentFile->EndUpdate();
        }
        ExpectCardsMatchChains("round " + std::to_string(round));
    }
    for (const StockCardRecord& card : Cards()) {
        CardFile->ReadCard(card.item.View());
        ASSERT_TRUE(RecalculateCard(false)) << ItemKeyText(card.item.View());
        CardFile->ReadCard(card.item.View());
        EXPECT_NEAR(static_cast<double>(Walk(CardFile->Card, false).quantity),
                    CardFile->Card.balanceQuantity.ToDouble(), 1e-9);
    }
}

}  // namespace
}  // namespace kavlen
