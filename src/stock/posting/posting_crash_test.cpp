// Postings that stop at every write point: a station is killed (or its write
// fails, which ends it) at the first write of an update, then the second,
// ... until the update runs through, while two other stations post onto the
// same cards before and after. After each stop the files must agree as if
// the update had run through or never started: every live line in its card's
// chain exactly once, every card equal to the serial replay of its lines,
// the registry's live counts equal to the documents' live lines. A
// whole-item transfer stopped anywhere is read whole by a station that starts
// right after the stop and only reads, before another posts again.

#include <gtest/gtest.h>

#include <csignal>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "base/files/network_presence.h"
#include "base/messages/message_box_script.h"
#include "base/text/code_page.h"
#include "base/text/code_page_literal.h"
#include "platform/write_faults.h"
#include "stock/posting/card_line_check.h"
#include "stock/posting/card_recalculation.h"
#include "stock/posting/document_cancellation.h"
#include "stock/posting/document_line_posting.h"
#include "stock/posting/posting_intent.h"
#include "stock/posting/stock_card_test_support.h"
#include "testing/child_process.h"
#include "testing/crash_walk.h"

namespace kavlen {
namespace {

using testing::CardLine;

constexpr int kTarget = 1002;
const char* const kItems[] = {"101", "102", "103", "104", "105"};
const char* const kBusyItems[] = {"101", "103", "104", "105"};

std::string TargetCode() {
    return WarehouseNumberText(kTarget);
}

struct PostingStation : testing::CardStation {
    PostingStation() : CardStation(kTarget) {}
};

// A one-line document of its own number, posted as the line dialog posts it.
bool PostLineDocument(DocumentRecord line, TransferReceipt* transfer = nullptr) {
    line.ordinal = 1;
    if (!DocumentFile->RegisterDocument(line.number, line.warehouse, 0)) return false;
    std::int32_t recno = -1;
    const bool posted = PostDocumentLine(*CardFile, line, line, recno, -1, true, transfer);
    DocumentFile->ReleaseDocument(line.number);
    return posted;
}

// A whole-item transfer: the card of `from` issued whole (83) and taken
// over by the empty card of `to` (43), two lines of one document.
bool PostWholeItemTransfer(std::int32_t number, const std::string& from, const std::string& to) {
    DocumentRecord issue = CardLine(number, 83, from.c_str(), 5, 50);
    issue.ordinal = 1;
    if (!DocumentFile->RegisterDocument(issue.number, issue.warehouse, 0)) return false;
    std::int32_t first = -1;
    bool posted = PostDocumentLine(*CardFile, issue, issue, first, -1, true, nullptr);
    if (posted) {
        DocumentRecord receipt = CardLine(number, 43, to.c_str(), 5, 50);
        receipt.ordinal = 2;
        std::int32_t second = -1;
        posted = PostDocumentLine(*CardFile, receipt, receipt, second, first, true, nullptr);
    }
    DocumentFile->ReleaseDocument(issue.number);
    return posted;
}

// The items of the whole-item transfer of walk step `nth`.
std::string WholeItemSource(int nth) {
    return std::to_string(600 + nth);
}
std::string WholeItemTarget(int nth) {
    return std::to_string(800 + nth);
}

// Receipts and issues of all items (args[1] of them, seed args[0]), half
// before the parent's "more" (with args[2] "tell", saying "half" once that
// half is done); "ok" when no posting was refused.
KAVLEN_TEST_CHILD(BusyPoster) {
    MessageBoxScript boxes;
    PostingStation station;
    testing::TellParent(CardFile && DocumentFile ? "open" : "no files");
    testing::WaitForParent();
    const int seed = std::stoi(args.at(0)), count = std::stoi(args.at(1));
    bool all = true;
    try {
        for (int i = 0; i < count; ++i) {
            if (i == count / 2) {
                if (args.size() > 2 && args[2] == "tell") testing::TellParent("half");
                testing::WaitForParent();
            }
            const bool issue = i % 3 == 2;
            // Not 102, the transferred item: a re-pricing on the source card
            // rewrites the receiving side's amount but not the target's card.
            // Issues only of 105: every issue on a card adds a write to the
            // re-pricing of the stopped station's next try.
            const char* item = issue ? "105" : kBusyItems[(seed + i) % 4];
            // Even numbers only: a consumption document takes the last one
            // registered plus one.
            DocumentRecord line = CardLine(100000 + seed * 100 + 2 * i, issue ? 60 : 10, item,
                                           issue ? 1 : 2, issue ? 0 : 20 + i);
            if (issue) line.flags |= kDocReprice;  // priced at the average by the posting
            all = PostLineDocument(line) && all;
        }
    } catch (const ProgramEnded&) {
        testing::TellParent("ended: " +
                            (boxes.Boxes().empty() ? std::string() : boxes.Boxes().back().text));
        return 1;
    }
    testing::TellParent(
        all && boxes.Boxes().empty()
            ? "ok"
            : "refused: " + (boxes.Boxes().empty() ? std::string() : boxes.Boxes().back().text));
    return 0;
}

// One update (args[0]) of document args[3] with the write fault args[1] at
// write args[2]; answers "done", "refused" or what ended it.
KAVLEN_TEST_CHILD(StoppedPoster) {
    MessageBoxScript boxes;
    PostingStation station;
    testing::TellParent(CardFile && DocumentFile && station.target ? "open" : "no files");
    testing::WaitForParent();
    const std::string update = args.at(0);
    const std::int32_t number = std::stoi(args.at(3));
    bool done = false;
    try {
        if (update == "receipt") {
            DocumentRecord line = CardLine(number, 10, "101", 3, 36);
            testing::ArmWriteFault(args.at(1), args.at(2));
            done = PostLineDocument(line);
        } else if (update == "issue") {
            DocumentRecord line = CardLine(number, 60, "101", 2, 20);
            testing::ArmWriteFault(args.at(1), args.at(2));
            done = PostLineDocument(line);
        } else if (update == "transfer") {
            DocumentRecord line = CardLine(number, 80, "102", 2, 20);
            TransferReceipt side{MakeTransferReceipt(line, kTarget), station.target.get()};
            testing::ArmWriteFault(args.at(1), args.at(2));
            done = PostLineDocument(line, &side);
        } else if (update == "wholeitem") {
            const int nth = std::stoi(args.at(2));
            testing::ArmWriteFault(args.at(1), args.at(2));
            done = PostWholeItemTransfer(number, WholeItemSource(nth), WholeItemTarget(nth));
        } else if (update == "production") {
            // Item 102 made of 103 and 104, a consumption document with it.
            DocumentRecord line = CardLine(number, 10, "102", 1, 30);
            line.ordinal = 1;
            const std::vector<RecipeMaterial> materials = {
                {testing::kCardWarehouse, TextToItemKey("103", ItemKeyType()), 1},
                {testing::kCardWarehouse, TextToItemKey("104", ItemKeyType()), 2}};
            testing::ArmWriteFault(args.at(1), args.at(2));
            std::int32_t recno = -1, consumption = 0;
            done = DocumentFile->RegisterDocument(number, line.warehouse, 0) &&
                   PostProducedLine(*CardFile, line, recno, -1, materials, consumption) &&
                   consumption > 0;
            DocumentFile->ReleaseDocument(number);
            // The accounts of the consumption lines name a material group this
            // firm has no list of: said, and the lines go in all the same.
            for (const auto& box : boxes.Boxes())
                done = done && box.text.find("neexistuje") != std::string::npos;
            SetWriteFault(0, WriteFault::kNone);
            testing::TellParent(done ? "done" : "refused");
            return 0;
        } else if (update == "cancel") {
            testing::ArmWriteFault(args.at(1), args.at(2));
            done = CancelWholeDocument(number);
        } else if (update == "recalculation") {
            testing::ArmWriteFault(args.at(1), args.at(2));
            done = RebuildCardFromLines(*CardFile, TextToItemKey("101", ItemKeyType()));
        }
    } catch (const ProgramEnded&) {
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

// A station that starts after the stopped one and only reads, as a card
// window does: it opens the month's documents and the cards and says what
// the whole-item transfer of walk step args[0] left ("whole": the source card
// holds the goods; "moved": the target card does; else the source card as
// found), then how many differences the cards show against their lines.
KAVLEN_TEST_CHILD(TransferReader) {
    MessageBoxScript boxes;
    PostingStation station;
    const int nth = std::stoi(args.at(0));
    CardFile->ReadCard(TextToItemKey(WholeItemTarget(nth), ItemKeyType()));
    const bool moved = CardFile->Found && CardFile->Card.balanceQuantity.ToDouble() == 5;
    CardFile->ReadCard(TextToItemKey(WholeItemSource(nth), ItemKeyType()));
    const StockCardRecord& source = CardFile->Card;
    const bool active = (source.flags & 1) != 0;
    const double quantity = source.balanceQuantity.ToDouble();
    if (CardFile->Found && moved && !active && quantity == 0)
        testing::TellParent("moved");
    else if (CardFile->Found && !moved && active && quantity == 5 &&
             source.balanceValue.ToDouble() == 50)
        testing::TellParent("whole");
    else
        testing::TellParent("source " + std::string(active ? "active" : "inactive") + " at " +
                            std::to_string(quantity) + (moved ? ", target holding it" : ""));
    testing::TellParent(std::to_string(CardLineDifferences(*CardFile, *DocumentFile).size()) +
                        " differences");
    return boxes.Boxes().empty() ? 0 : 2;
}

// A station that issues item args[0] whole (83) and, after the parent's
// word, either takes it over into item args[1] (43) or, with args[2]
// "close", ends with the transfer open; document args[3]. Answers "issued",
// then "done".
KAVLEN_TEST_CHILD(TransferHolder) {
    MessageBoxScript boxes;
    PostingStation station;
    const std::int32_t number = std::stoi(args.at(3));
    DocumentRecord issue = CardLine(number, 83, args.at(0), 5, 50);
    issue.ordinal = 1;
    std::int32_t first = -1;
    const bool issued = DocumentFile->RegisterDocument(issue.number, issue.warehouse, 0) &&
                        PostDocumentLine(*CardFile, issue, issue, first, -1, true, nullptr);
    testing::TellParent(issued ? "issued" : "refused");
    testing::WaitForParent();
    if (args.at(2) == "close") return 0;
    DocumentRecord receipt = CardLine(number, 43, args.at(1), 5, 50);
    receipt.ordinal = 2;
    std::int32_t second = -1;
    const bool done = PostDocumentLine(*CardFile, receipt, receipt, second, first, true, nullptr);
    DocumentFile->ReleaseDocument(issue.number);
    testing::TellParent(done && boxes.Boxes().empty() ? "done" : "refused");
    return 0;
}

// A station that starts alone in the network after another died: it opens
// the month's documents (a lone station clears the hold marks dead stations
// left), then posts a receipt under the dead station's number args[0] and
// one under args[1]. Answers "taken" or "free" for the first, then "ok".
KAVLEN_TEST_CHILD(LoneStation) {
    MessageBoxScript boxes;
    testing::SetUpStation();
    InstallPostingCalls();
    LoadMovementTypes();
    CreateWarehouseList();
    OpenDocumentFile(WorkingPeriod.MonthText);
    OpenCardFile(testing::CardWarehouseCode());
    if (!AloneInNetwork()) {
        testing::TellParent("not alone");
        return 1;
    }
    bool posted = false;
    try {
        const bool free = PostLineDocument(CardLine(std::stoi(args.at(0)), 10, "104", 1, 10));
        testing::TellParent(free ? "free" : "taken");
        posted = PostLineDocument(CardLine(std::stoi(args.at(1)), 10, "105", 1, 10));
    } catch (const ProgramEnded&) {
        testing::TellParent("ended");
        return 1;
    }
    testing::TellParent(posted && boxes.Boxes().empty() ? "ok" : "refused");
    CloseCardFile();
    CloseMonthDocumentFile();
    FreeWarehouseList();
    FreeMovementTypes();
    return 0;
}

class PostingCrashTest : public testing::CardTest {
protected:
    void SetUp() override {
        CardTest::SetUp();
        testing::UseMovementTypes({{10, 1}, {40, 0}, {43, 0}, {60, 0}, {80, 0}, {83, 0}});
        // Both warehouses new this month: a card's opening is an empty card.
        testing::UseWarehouses({{testing::CardWarehouseCode(), EncodeDateNum(1, 3, 2026)},
                                {TargetCode(), EncodeDateNum(1, 3, 2026)}});
        CreateStockCardFile(TargetCode(), WorkingPeriod.MonthText, WorkingPeriod.YearText2);
        ASSERT_TRUE(OpenCardFile(testing::CardWarehouseCode()));
        {
            TItemIndexFile index;
            ASSERT_TRUE(index.Create());
        }
        testing::HoldSemaphore(semaphore_);
        for (int k = 0; k < 5; ++k)
            ASSERT_TRUE(PostLineDocument(CardLine(1 + k, 10, kItems[k], 500, 5000)));
    }
    void Reopen() {
        CloseCardFile();
        CloseMonthDocumentFile();
        OpenDocumentFile(WorkingPeriod.MonthText);
        ASSERT_TRUE(OpenCardFile(testing::CardWarehouseCode()));
    }

    // The files of both warehouses and the registry agree.
    void ExpectFilesAgree(const std::string& context) {
        ExpectCardsAgreeWithLines(*CardFile, context + " (01/001)");
        TStockCardFile target;
        ASSERT_TRUE(
            target.InitKeyed(TargetCode(), WorkingPeriod.MonthText, WorkingPeriod.YearText2))
            << context;
        ExpectCardsAgreeWithLines(target, context + " (01/002)");
        target.Done();
        TDocumentFile& f = *DocumentFile;
        for (int p = 1; p <= f.DocumentCount(); ++p) {
            DocumentIndexRecord entry{};
            ASSERT_TRUE(f.Index->EntryAt(p - 1, entry)) << context;
            if (entry.headerRecord < 0) continue;
            int live = 0;
            f.ForEachRecordOfDocument(entry.headerRecord,
                                      [&](std::int32_t, const DocumentRecord& r) {
                                          live += (r.flags & kDocCancelled) == 0;
                                          return true;
                                      });
            EXPECT_EQ(+entry.liveCount, live)
                << context << ": live count of document " << entry.number;
        }
    }
    // Every live movement record of the file belongs to a document the
    // registry holds once, and the registry counts it.
    void ExpectEveryLineRegistered(const std::string& context) {
        TDocumentFile& f = *DocumentFile;
        std::map<std::int32_t, int> liveOf;
        for (std::int32_t n = 0; n < f.RecordCount(); ++n) {
            DocumentRecord r{};
            f.ReadRecordInto(n, r);
            const std::int32_t number = r.number;
            if ((r.flags & kDocMovement) != 0 && (r.flags & kDocCancelled) == 0) ++liveOf[number];
        }
        std::map<std::int32_t, int> registered;
        for (int p = 0; p < f.DocumentCount(); ++p) {
            DocumentIndexRecord entry{};
            ASSERT_TRUE(f.Index->EntryAt(p, entry)) << context;
            if (entry.headerRecord < 0 && entry.liveCount == 0) continue;
            const std::int32_t number = entry.number;
            ++registered[number];
            EXPECT_EQ(+entry.liveCount, liveOf[number]) << context << ": document " << number;
        }
        for (const auto& [number, live] : liveOf)
            EXPECT_EQ(registered[number], 1)
                << context << ": document " << number << " of " << live << " live lines";
    }
    // Every live line once in its card's chain, every card the serial
    // replay of its lines (card_line_check.h).
    void ExpectCardsAgreeWithLines(TStockCardFile& cards, const std::string& context) {
        for (const std::string& difference : CardLineDifferences(cards, *DocumentFile))
            ADD_FAILURE() << context << ": " << FileToScreen(difference);
    }

    // The whole-item transfer of step `nth` ran through (the source card
    // empty and cancelled, the target holding its goods) or, stopped, is
    // not there at all (the source card holding its goods).
    void ExpectItemTransferred(int nth, bool stopped, const std::string& context) {
        CardFile->ReadCard(TextToItemKey(WholeItemTarget(nth), ItemKeyType()));
        const bool transferred = CardFile->Found && CardFile->Card.balanceQuantity.ToDouble() != 0;
        EXPECT_TRUE(transferred || stopped) << context;
        const StockCardRecord target = CardFile->Card;
        CardFile->ReadCard(TextToItemKey(WholeItemSource(nth), ItemKeyType()));
        ASSERT_TRUE(CardFile->Found) << context;
        const StockCardRecord& holder = transferred ? target : CardFile->Card;
        EXPECT_EQ(CardFile->Card.flags & 1, transferred ? 0 : 1) << context;
        EXPECT_EQ(holder.balanceQuantity.ToDouble(), 5) << context;
        EXPECT_DOUBLE_EQ(holder.balanceValue.ToDouble(), 50) << context;
    }

    // The produced line of document `number`, when it is there, names a
    // consumption document with both its lines.
    void ExpectProductWithItsConsumption(std::int32_t number, const std::string& context) {
        TDocumentFile& f = *DocumentFile;
        const std::int32_t header = f.FindDocument(number);
        if (header < 0) return;  // nothing of it
        DocumentRecord produced{};
        f.ReadRecordInto(header, produced);
        if ((produced.flags & kDocCancelled) != 0) return;
        const std::int32_t consumption = produced.inventoryNumber;
        const std::int32_t first = f.FindDocument(consumption);
        ASSERT_GE(first, 0) << context << ": consumption document " << consumption;
        int live = 0;
        f.ForEachRecordOfDocument(first, [&](std::int32_t, const DocumentRecord& r) {
            live += (r.flags & kDocCancelled) == 0 && r.movementType == 60;
            return true;
        });
        EXPECT_EQ(live, 2) << context << ": consumption document " << consumption;
    }

    // A document of three lines to cancel: a receipt, an issue of its goods
    // and a receipt of another item.
    void PrepareCancellation(std::int32_t number) {
        ASSERT_TRUE(DocumentFile->RegisterDocument(number, testing::kCardWarehouse, 0));
        std::int32_t previous = -1;
        const DocumentRecord lines[] = {CardLine(number, 10, "103", 10, 120),
                                        CardLine(number, 60, "103", 3, 36),
                                        CardLine(number, 10, "104", 5, 55)};
        for (int k = 0; k < 3; ++k) {
            DocumentRecord line = lines[k];
            line.ordinal = static_cast<std::uint8_t>(k + 1);
            std::int32_t recno = -1;
            ASSERT_TRUE(PostDocumentLine(*CardFile, line, line, recno, previous, true, nullptr));
            previous = recno;
        }
        DocumentFile->ReleaseDocument(number);
    }

    // Stops the update at write 1, 2, ... until it runs through.
    void Walk(const std::string& update, const std::string& kind) {
        int stopped = 0;
        for (int nth = 1; nth <= 120; ++nth) {
            const std::int32_t number = 10000 + 2 * nth;
            const std::string context = update + " " + kind + " at write " + std::to_string(nth);
            if (update == "cancel") {
                ASSERT_NO_FATAL_FAILURE(PrepareCancellation(number));
            } else if (update == "wholeitem") {
                ASSERT_TRUE(PostLineDocument(
                    CardLine(number + 20000, 10, WholeItemSource(nth).c_str(), 5, 50)));
            } else if (update == "recalculation" && nth == 1) {
                // An issue at a price of its own: the rebuild re-prices it.
                ASSERT_TRUE(PostLineDocument(CardLine(number, 60, "101", 1, 7)));
            }
            const testing::StoppedStation result = testing::RunStations(
                "StoppedPoster", {update, kind, std::to_string(nth), std::to_string(number)},
                "BusyPoster", {{std::to_string(2 * nth), "4"}, {std::to_string(2 * nth + 1), "4"}},
                context);
            Reopen();
            ExpectFilesAgree(context);
            if (update == "receipt" || update == "issue" || update == "production")
                ExpectEveryLineRegistered(context);
            if (update == "production") ExpectProductWithItsConsumption(number, context);
            if (HasFailure()) return;
            if (result.exitCode == 0) {
                EXPECT_EQ(result.answer, "done") << context;
                EXPECT_GE(stopped, 3)
                    << update << " " << kind << ": the intent, a record, the card at least";
                if (update == "cancel") {
                    EXPECT_FALSE(DocumentFile->DocumentExists(number)) << context;
                }
                if (update == "wholeitem") ExpectItemTransferred(nth, false, context);
                return;
            }
            if (kind == "kill")
                EXPECT_EQ(result.exitCode, 128 + SIGKILL) << context << ": " << result.answer;
            else
                EXPECT_EQ(result.answer.rfind("ended: ", 0), 0u)
                    << context << ": " << result.answer;
            if (update == "wholeitem") ExpectItemTransferred(nth, true, context);
            if (update == "cancel") {
                // All or nothing: the document is gone with its lines, or all
                // of it stands.
                if (DocumentFile->DocumentExists(number)) {
                    DocumentRecord header{};
                    ASSERT_TRUE(DocumentFile->ReadDocumentHeader(number, header));
                    int live = 0;
                    DocumentFile->ForEachRecordOfDocument(
                        DocumentFile->FindDocument(number),
                        [&](std::int32_t, const DocumentRecord& r) {
                            live += (r.flags & kDocCancelled) == 0;
                            return true;
                        });
                    EXPECT_TRUE(live == 3 || live == 0) << context << ": " << live << " lines live";
                }
            }
            ++stopped;
        }
        ADD_FAILURE() << update << " " << kind << " never ran through";
    }
    // A one-line receipt stopped at write 1, 2, ... with no other station
    // running; then a station that starts alone in the network.
    void WalkThenStartAlone(const std::string& kind) {
        for (int nth = 1; nth <= 40; ++nth) {
            const std::int32_t number = 10000 + nth;
            const std::string context =
                "receipt " + kind + " at write " + std::to_string(nth) + ", then a station alone";
            const testing::StoppedStation result = testing::RunStations(
                "StoppedPoster", {"receipt", kind, std::to_string(nth), std::to_string(number)},
                "BusyPoster", {}, context);
            CloseFile(semaphore_);
            {
                testing::ChildProcess lone("LoneStation",
                                           {std::to_string(number), std::to_string(20000 + nth)});
                const std::string first = lone.ReadLine();
                EXPECT_TRUE(first == "taken" || first == "free") << context << ": " << first;
                EXPECT_EQ(lone.ReadLine(), "ok") << context;
                EXPECT_EQ(lone.Wait(), 0) << context;
            }
            testing::HoldSemaphore(semaphore_);
            Reopen();
            ExpectFilesAgree(context);
            ExpectEveryLineRegistered(context);
            if (HasFailure()) return;
            if (result.exitCode == 0) {
                EXPECT_EQ(result.answer, "done") << context;
                return;
            }
        }
        ADD_FAILURE() << kind << " never ran through";
    }
    // The whole-item transfer stopped at write 1, 2, ... until it runs
    // through, another station posting before the stop and after it; in
    // between a station starts that only reads, as a card window does: it
    // must find the transfer whole or not there at all, and every card
    // agreeing with its lines.
    void WalkWholeItemThenRead(const std::string& kind) {
        for (int nth = 1; nth <= 120; ++nth) {
            const std::int32_t number = 10000 + 2 * nth;
            const std::string context =
                "whole-item transfer " + kind + " at write " + std::to_string(nth);
            ASSERT_TRUE(PostLineDocument(
                CardLine(number + 20000, 10, WholeItemSource(nth).c_str(), 5, 50)));
            testing::ChildProcess busy("BusyPoster", {std::to_string(2 * nth), "4", "tell"});
            testing::ChildProcess stopped(
                "StoppedPoster", {"wholeitem", kind, std::to_string(nth), std::to_string(number)});
            ASSERT_EQ(busy.ReadLine(), "open") << context;
            ASSERT_EQ(stopped.ReadLine(), "open") << context;
            busy.WriteLine("go");
            ASSERT_EQ(busy.ReadLine(), "half") << context;
            stopped.WriteLine("go");
            const std::string answer = stopped.ReadLine();
            const int code = stopped.Wait();
            {
                testing::ChildProcess reader("TransferReader", {std::to_string(nth)});
                const std::string left = reader.ReadLine();
                EXPECT_TRUE(left == "whole" || left == "moved") << context << ": " << left;
                EXPECT_EQ(reader.ReadLine(), "0 differences") << context;
                EXPECT_EQ(reader.Wait(), 0) << context;
            }
            busy.WriteLine("more");
            EXPECT_EQ(busy.ReadLine(), "ok") << context;
            EXPECT_EQ(busy.Wait(), 0) << context;
            Reopen();
            ExpectFilesAgree(context);
            if (HasFailure()) return;
            if (code == 0) {
                EXPECT_EQ(answer, "done") << context;
                ExpectItemTransferred(nth, false, context);
                return;
            }
            if (kind == "kill")
                EXPECT_EQ(code, 128 + SIGKILL) << context << ": " << answer;
            else
                EXPECT_EQ(answer.rfind("ended: ", 0), 0u) << context << ": " << answer;
            ExpectItemTransferred(nth, true, context);
        }
        ADD_FAILURE() << kind << " never ran through";
    }
    FileVar semaphore_;
};

TEST_F(PostingCrashTest, AStationStartingAloneAfterAKillKeepsTheDeadStationsLine) {
    WalkThenStartAlone("kill");
}

TEST_F(PostingCrashTest, AStationStartingAloneAfterAFailedWriteKeepsTheLine) {
    WalkThenStartAlone("fail");
}

// A transfer open in a live station stays open while other stations post;
// one left open by a station that ended is undone by the next posting.
TEST_F(PostingCrashTest, AnOpenWholeItemTransferLastsAsLongAsItsStation) {
    for (const bool close : {false, true}) {
        const std::string context = close ? "station ended" : "station live";
        const std::string from = close ? "701" : "702", to = close ? "901" : "902";
        ASSERT_TRUE(PostLineDocument(CardLine(close ? 30001 : 30002, 10, from.c_str(), 5, 50)));
        testing::ChildProcess holder(
            "TransferHolder", {from, to, close ? "close" : "take", close ? "40001" : "40002"});
        ASSERT_EQ(holder.ReadLine(), "issued") << context;
        // This station's update lock looks at the open transfers.
        ASSERT_TRUE(PostLineDocument(CardLine(close ? 30003 : 30004, 10, "104", 1, 10)));
        CardFile->ReadCard(TextToItemKey(from, ItemKeyType()));
        EXPECT_EQ(CardFile->Card.flags & 1, 0) << context << ": issued whole";
        holder.WriteLine("go");
        if (!close) {
            EXPECT_EQ(holder.ReadLine(), "done") << context;
        }
        EXPECT_EQ(holder.Wait(), 0) << context;
        ASSERT_TRUE(PostLineDocument(CardLine(close ? 30005 : 30006, 10, "104", 1, 10)));
        Reopen();
        ExpectFilesAgree(context);
        CardFile->ReadCard(TextToItemKey(from, ItemKeyType()));
        EXPECT_EQ(CardFile->Card.flags & 1, close ? 1 : 0) << context;
        EXPECT_EQ(CardFile->Card.balanceQuantity.ToDouble(), close ? 5 : 0) << context;
        CardFile->ReadCard(TextToItemKey(to, ItemKeyType()));
        EXPECT_EQ(CardFile->Found ? CardFile->Card.balanceQuantity.ToDouble() : 0, close ? 0 : 5)
            << context;
    }
}

struct WalkCase {
    const char* update;
    const char* kind;
};

class PostingCrashWalk : public PostingCrashTest, public ::testing::WithParamInterface<WalkCase> {};

TEST_P(PostingCrashWalk, EveryWritePointLeavesFilesThatAgree) {
    Walk(GetParam().update, GetParam().kind);
}

class WholeItemReadWalk : public PostingCrashTest,
                          public ::testing::WithParamInterface<const char*> {};

TEST_P(WholeItemReadWalk, AWholeItemTransferStoppedAnywhereIsWholeForAStationThatOnlyReads) {
    WalkWholeItemThenRead(GetParam());
}

INSTANTIATE_TEST_SUITE_P(Stops, WholeItemReadWalk, ::testing::Values("kill", "fail"),
                         [](const ::testing::TestParamInfo<const char*>& info) {
                             return std::string(info.param);
                         });

INSTANTIATE_TEST_SUITE_P(
    Updates, PostingCrashWalk,
    ::testing::Values(WalkCase{"receipt", "kill"}, WalkCase{"receipt", "fail"},
                      WalkCase{"issue", "kill"}, WalkCase{"issue", "fail"},
                      WalkCase{"transfer", "kill"}, WalkCase{"transfer", "fail"},
                      WalkCase{"cancel", "kill"}, WalkCase{"cancel", "fail"},
                      WalkCase{"wholeitem", "kill"}, WalkCase{"wholeitem", "fail"},
                      WalkCase{"production", "kill"}, WalkCase{"production", "fail"},
                      WalkCase{"recalculation", "kill"}, WalkCase{"recalculation", "fail"}),
    [](const ::testing::TestParamInfo<WalkCase>& info) {
        return std::string(info.param.update) + "_" + info.param.kind;
    });

}  // namespace
}  // namespace kavlen
