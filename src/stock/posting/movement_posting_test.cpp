/*
 * Posts stock movements one at a time, then reads back the two files they change: the month's
 * document records and the item's card. A card's month link names the first record of its chain,
 * each record's cardLink names the next, -1 ends it, and the card's tail names the last. Post
 * takes the record number by reference: a new line gets its own back, a replacement or
 * cancellation passes the one it means. Record numbers count up from 0 in a fresh file, so the
 * order of the postings matters to several checks.
 */
#include "stock/posting/movement_posting.h"

#include <gtest/gtest.h>

#include <cctype>
#include <filesystem>
#include <string>
#include <vector>

#include "base/messages/message_box_script.h"
#include "base/text/code_page_literal.h"
#include "platform/file_handle.h"
#include "stock/documents/document_registry.h"
#include "stock/posting/posting_intent.h"
#include "stock/posting/stock_card_test_support.h"

namespace kavlen {
namespace {

using testing::CardLine;
using testing::FileBytes;

// Offers the raw bytes of both files beside the decoded records, so a test can prove that nothing
// was written as well as what was.
class MovementPostingTest : public testing::CardTest {
protected:
    std::string DocumentBytes() { return FileBytes(testing::DocumentHost()); }
    std::string CardBytes() { return FileBytes(testing::CardFileHost()); }
    DocumentRecord Stored(std::int32_t n) {
        DocumentRecord r{};
        DocumentFile->ReadRecordInto(n, r);
        return r;
    }
    // Months count from 1 but monthLinks from 0: March is slot 2, May is slot 4.
    static int MonthSlot() { return WorkingPeriod.Month - 1; }
};

TEST_F(MovementPostingTest, ReceiptThenReplacementOnANewCard) {
    std::int32_t n = -1;
    ASSERT_TRUE(Post(CardLine(1, 10, "100", 10, 1000, "Sroub M6"), n));
    StockCardRecord c = Card("100");
    EXPECT_TRUE(CardFile->Found);
    EXPECT_DOUBLE_EQ(c.balanceQuantity.ToDouble(), 10);
    EXPECT_DOUBLE_EQ(c.balanceValue.ToDouble(), 1000);
    EXPECT_DOUBLE_EQ(c.averagePrice.ToDouble(), 100);
    EXPECT_DOUBLE_EQ(c.receiptsQuantity.ToDouble(), 10);
    EXPECT_DOUBLE_EQ(c.purchasesValue.ToDouble(), 1000) << "characteristic 1 counts as a purchase";
    EXPECT_EQ(+c.monthLinks[MonthSlot()], n);
    EXPECT_EQ(+c.tail, n);
    EXPECT_EQ(c.name.View(), "Sroub M6");
    EXPECT_EQ(+c.lastReceipt, CurrentPeriodCode());

    // If the old line stayed on the card, 10 for 1000 replaced by 8 for 800 would show 18 pieces
    // and receipts of 1800.
    ASSERT_TRUE(Post(CardLine(1, 10, "100", 8, 800, "Sroub M6"), n, kOpReplace));
    c = Card("100");
    EXPECT_DOUBLE_EQ(c.balanceQuantity.ToDouble(), 8);
    EXPECT_DOUBLE_EQ(c.averagePrice.ToDouble(), 100);
    EXPECT_DOUBLE_EQ(c.receiptsValue.ToDouble(), 800) << "the old line is reversed first";
    EXPECT_EQ(+c.tail, n) << "a replacement is not linked again";
}

TEST_F(MovementPostingTest, IssuesAtAveragePriceAreRepricedByTheNextReceipt) {
    std::int32_t r1 = -1, i1 = -1, r2 = -1;
    ASSERT_TRUE(Post(CardLine(1, 10, "7", 10, 1000), r1));
    // The average is 100 here, so the issue takes 400 and leaves 6 pieces worth 600 until the next
    // receipt re-prices it.
    ASSERT_TRUE(Post(CardLine(2, 60, "7", 4, 1), i1));  // the amount is the average price's
    ASSERT_TRUE(Post(CardLine(3, 10, "7", 10, 1400), r2));
    const StockCardRecord c = Card("7");
    // (1000 + 1400) / (16 + 4) = 120 for every piece issued this month.
    EXPECT_DOUBLE_EQ(c.averagePrice.ToDouble(), 120);
    // The stored issue is rewritten from 400 to 4 * 120 = 480; the balance keeps 2400 - 480 =
    // 1920, which is 16 pieces at 120.
    EXPECT_DOUBLE_EQ(Stored(i1).amount.ToDouble(), 480);
    EXPECT_DOUBLE_EQ(c.averageIssueValue.ToDouble(), 480);
    EXPECT_DOUBLE_EQ(c.balanceValue.ToDouble(), 1920);
    EXPECT_EQ(+Stored(r1).cardLink, i1);
    EXPECT_EQ(+Stored(i1).cardLink, r2);
    EXPECT_EQ(+Stored(r2).cardLink, -1);
    EXPECT_EQ(+c.tail, r2);
}

TEST_F(MovementPostingTest, RefusalsLeaveEveryByteOfBothFiles) {
    std::int32_t receipt = -1, issue = -1;
    ASSERT_TRUE(Post(CardLine(1, 10, "100", 10, 1000), receipt));
    ASSERT_TRUE(Post(CardLine(2, 60, "100", 5, 500), issue));
    struct Case {
        const char* name;
        DocumentRecord line;
        std::int32_t recno;
        int op;
        std::string text;
    };
    // The balance is 5 at this point: issuing 12 would leave -7, cancelling the receipt of 10
    // would leave -5. A new line has no record yet and passes -1, the cancellation passes the
    // receipt's record.
    const Case cases[] = {
        {"issue beyond the balance", CardLine(3, 60, "100", 12, 1200), -1, kOpNew,
         std::string("Pohyb nelze provést;\rvznikl by záporný zůstatek!"_win)},
        {"cancel of a receipt whose goods left", CardLine(1, 10, "100", 10, 1000), receipt,
         kOpCancel, std::string("Pohyb nelze zrušit;\rvznikl by záporný zůstatek!"_win)},
    };
    for (const Case& c : cases) {
        // Taken anew before each attempt, so that a difference belongs to that case alone.
        const std::string documents = DocumentBytes(), cards = CardBytes();
        MessageBoxScript script;
        std::int32_t n = c.recno;
        EXPECT_FALSE(Post(c.line, n, c.op)) << c.name;
        ASSERT_EQ(script.Boxes().size(), 1u) << c.name;
        EXPECT_EQ(script.Boxes()[0].text, c.text) << c.name;
        EXPECT_EQ(DocumentBytes(), documents) << c.name;
        EXPECT_EQ(CardBytes(), cards) << c.name;
        // The buffer is memory, which the byte comparisons cannot see: a trial balance of -7 or -5
        // left in it would show only here.
        EXPECT_DOUBLE_EQ(CardFile->Card.balanceQuantity.ToDouble(), 5)
            << "the buffer is the stored card again";
    }
}

TEST_F(MovementPostingTest, CancelledCardRefusesTheNextIssue) {
    std::int32_t n = -1;
    ASSERT_TRUE(Post(CardLine(1, 10, "5", 10, 100), n));
    // Type 96 carries no quantity or value; its effect checked here is that bit 0 of the card's
    // flags, set on an active card, is cleared.
    ASSERT_TRUE(Post(CardLine(2, 96, "5", 0, 0), n));
    EXPECT_FALSE(Card("5").flags & 1);
    MessageBoxScript script;
    EXPECT_FALSE(Post(CardLine(3, 60, "5", 1, 10), n));
    ASSERT_EQ(script.Boxes().size(), 1u);
    // The text tells this refusal from the negative-balance one: the card's state stopped the
    // issue, not its stock.
    EXPECT_EQ(script.Boxes()[0].text, std::string("Karta je zrušena, nelze aktualizovat!"_win));
}

TEST_F(MovementPostingTest, LineWithoutCardEffectIsOnlyWritten) {
    const std::string cards = CardBytes();
    DocumentRecord line = CardLine(1, 10, "9", 3, 30);
    // Without this flag the receipt of 3 would reach the card file and the byte comparison below
    // would fail.
    line.flags |= kDocNoCardEffect;
    std::int32_t n = -1;
    ASSERT_TRUE(Post(line, n));
    EXPECT_EQ(n, 0);
    EXPECT_EQ(CardBytes(), cards);
}

TEST_F(MovementPostingTest, WholeItemTransferMovesTheCardWithItsChain) {
    std::int32_t n = -1, first = -1, second = -1;
    // The three receipts take records 0, 1 and 2; the last check of the chain relies on that.
    ASSERT_TRUE(Post(CardLine(1, 10, "1", 4, 40, "Stary"), first));
    ASSERT_TRUE(Post(CardLine(2, 10, "1", 6, 60, "Stary"), second));
    ASSERT_TRUE(Post(CardLine(3, 10, "2", 1, 10, "Novy"), n));
    // Type 83 issues card 1 whole and must come before type 43, which takes it over into card 2.
    // Both lines carry zeros, since what moves is what the card holds: 10 pieces for 100.
    ASSERT_TRUE(Post(CardLine(4, 83, "1", 0, 0), n));
    ASSERT_TRUE(Post(CardLine(4, 43, "2", 0, 0), n));

    const StockCardRecord gone = Card("1");
    EXPECT_FALSE(gone.flags & 1);
    EXPECT_DOUBLE_EQ(gone.balanceQuantity.ToDouble(), 0);
    EXPECT_DOUBLE_EQ(gone.receiptsValue.ToDouble(), 0);
    const StockCardRecord merged = Card("2");
    // 4 + 6 pieces taken over and 1 of its own make 11; 40 + 60 + 10 make 110.
    EXPECT_DOUBLE_EQ(merged.balanceQuantity.ToDouble(), 11);
    EXPECT_DOUBLE_EQ(merged.receiptsValue.ToDouble(), 110);
    const std::string key2 = TextToItemKey("2", ItemKeyType());
    EXPECT_EQ(Stored(first).item.View(), key2) << "the chain is re-keyed";
    EXPECT_EQ(Stored(second).item.View(), key2);
    EXPECT_EQ(+merged.monthLinks[MonthSlot()], first);
    // The old chain now runs into the second card's own records.
    EXPECT_EQ(+Stored(second).cardLink, 2);
}

// A renumbering receipt with no card stashed before it keeps the card's own
// chain (a zeroed stash would point it at record 0, another item's).
TEST_F(MovementPostingTest, ARenumberingReceiptWithoutAStashedCardKeepsTheChain) {
    LoadCardStash(StockCardRecord{});
    std::int32_t other = -1, own = -1, n = -1;
    // Posted first so that record 0 belongs to another item: a chain head taken from the zeroed
    // stash would then equal this record.
    ASSERT_TRUE(Post(CardLine(1, 10, "9", 1, 10, "Jiny"), other));
    ASSERT_TRUE(Post(CardLine(2, 10, "5", 10, 100, "Vlastni"), own));
    ASSERT_TRUE(Post(CardLine(3, 43, "5", 0, 0), n));
    const StockCardRecord c = Card("5");
    EXPECT_NE(+c.monthLinks[MonthSlot()], other);
    EXPECT_EQ(+c.monthLinks[MonthSlot()], own);
    EXPECT_DOUBLE_EQ(c.balanceQuantity.ToDouble(), 10);
}

TEST_F(MovementPostingTest, OpeningStateHeadsTheMonthAndRepostsIt) {
    // The open files belong to the old month, so they are closed before the period changes; May's
    // files are created and opened after it.
    CloseCardFile();
    CloseMonthDocumentFile();
    testing::SetPeriod(5, 2026);
    CreateDocumentFile();
    OpenDocumentFile("05");
    CreateStockCardFile(testing::CardWarehouseCode(), "05", "26");
    ASSERT_TRUE(OpenCardFile(testing::CardWarehouseCode()));
    std::int32_t receipt = -1, issue = -1, opening = -1;
    ASSERT_TRUE(Post(CardLine(1, 10, "3", 10, 100), receipt));
    ASSERT_TRUE(Post(CardLine(2, 60, "3", 2, 20), issue));
    {  // links into earlier months, as a card carried over has them
        // The lock spans the read, the change and the store, so that no other station changes the
        // card in between.
        CardFile->LockWhole();
        StockCardRecord c = Card("3");
        for (int k = 0; k < 4; ++k) c.monthLinks[k] = 100 + k;
        CardFile->Store(&c, true);
        CardFile->UnlockWhole();
    }
    // Type 2 states the opening balance. It is posted last, as record 2, and still has to come
    // first in the month's chain.
    DocumentRecord state = CardLine(3, 2, "3", 50, 2500);
    ASSERT_TRUE(Post(state, opening));
    const StockCardRecord c = Card("3");
    for (int k = 0; k < 4; ++k) EXPECT_EQ(+c.monthLinks[k], -1) << k;
    EXPECT_EQ(+c.monthLinks[4], opening);
    // The chain runs opening, receipt, issue, which is records 2, 0, 1: it does not follow the
    // record numbers, and the tail stays the issue.
    EXPECT_EQ(+Stored(opening).cardLink, receipt);
    // 50 at the opening, +10 received, -2 issued: the month posted again behind it.
    EXPECT_DOUBLE_EQ(c.balanceQuantity.ToDouble(), 58);
    EXPECT_DOUBLE_EQ(c.yearOpeningQuantity.ToDouble(), 50);
    // The opening 50 is no receipt; counted as one, it would make this 60.
    EXPECT_DOUBLE_EQ(c.receiptsQuantity.ToDouble(), 10);
    EXPECT_EQ(+c.tail, issue);
}

TEST_F(MovementPostingTest, CanCancelAsksWithoutWriting) {
    std::int32_t receipt = -1, issue = -1;
    ASSERT_TRUE(Post(CardLine(1, 10, "8", 3, 30), receipt));
    ASSERT_TRUE(Post(CardLine(2, 60, "8", 2, 20), issue));
    const std::string cards = CardBytes();
    MessageBoxScript script;
    // The balance is 3 - 2 = 1. Taking back the issue gives 3 and is allowed, taking back the
    // receipt would give -2, and item 77 has no card. Only the two refusals bring a box, the
    // missing card's being the second.
    EXPECT_TRUE(CanCancelMovement(*CardFile, Stored(issue)));
    EXPECT_FALSE(CanCancelMovement(*CardFile, Stored(receipt)));
    EXPECT_FALSE(CanCancelMovement(*CardFile, CardLine(3, 10, "77", 1, 1)));
    ASSERT_EQ(script.Boxes().size(), 2u);
    EXPECT_EQ(script.Boxes()[1].text, std::string("Pohyb nelze zrušit; karta neexistuje!"_win));
    EXPECT_EQ(CardBytes(), cards);
}

// The files of the update lock are opened where the last hold found them;
// one gone from there meanwhile (here: its name now in another case) is
// looked for again, and the posting its intent holds is completed.
TEST_F(MovementPostingTest, APostingLeftInFlightIsCompletedWhereverItsFilesWentMeanwhile) {
    namespace fs = std::filesystem;
    std::int32_t first = -1;
    ASSERT_TRUE(Post(CardLine(1, 10, "100", 10, 1000), first));
    // A station stopped right after the intent of its posting.
    TDocumentFile& documents = *DocumentFile;
    // The step is worked out and its intent recorded, but the update ends before the line and the
    // card are written. Both locks are let go because this same process posts again below.
    documents.BeginUpdate();
    PostingStep step;
    ASSERT_TRUE(
        PreparePosting(*CardFile, CardLine(2, 10, "100", 5, 500), -1, -1, kOpNew, true, step));
    BeginPostingStep(documents, step);
    CardFile->UnlockWhole();
    documents.EndUpdate();
    const fs::path folder = fs::path(testing::DocumentHost()).parent_path();
    // The first name is the intent file, the second the lock file.
    for (const char* name : {"KVD01AJ.M03", "KVD01Z.M03"}) {
        std::string lower = name;
        for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        fs::rename(folder / name, folder / lower);
    }

    std::int32_t third = -1;
    // The pending step is completed before this line is placed, so it keeps its planned record and
    // this line gets the next one.
    ASSERT_TRUE(Post(CardLine(3, 10, "100", 1, 100), third));
    EXPECT_EQ(+Stored(step.recno).number, 2) << "the stopped posting completed";
    EXPECT_EQ(third, step.recno + 1);
    // 10 + 5 + 1: the pending 5 is added exactly once.
    EXPECT_DOUBLE_EQ(Card("100").balanceQuantity.ToDouble(), 16);
    EXPECT_FALSE(PostingLeftInFlight(documents.FileName()));
    EXPECT_FALSE(fs::exists(folder / "KVD01AJ.M03")) << "no second intent file";
    EXPECT_FALSE(fs::exists(folder / "KVD01Z.M03")) << "no second lock file";
}

// A hold of the update lock keeps the intent file's bytes locked: a station
// that reads the intent outside the lock meanwhile takes a posting for in
// flight, whatever the file says; after the hold it reads the file.
TEST_F(MovementPostingTest, AnIntentReadDuringAnotherStationsHoldCountsAsInFlight) {
    std::int32_t recno = -1;
    ASSERT_TRUE(Post(CardLine(1, 10, "100", 10, 1000), recno));
    TDocumentFile& documents = *DocumentFile;
    documents.BeginUpdate();
    // The posting above is complete and none has begun in this hold, so the answer comes from the
    // lock alone.
    EXPECT_TRUE(PostingLeftInFlight(documents.FileName()));
    documents.EndUpdate();
    EXPECT_FALSE(PostingLeftInFlight(documents.FileName()));
}

// A station's run opens the intent file once: it stays open between the
// postings, with none of its bytes locked, so that a station reading it
// outside the update lock meanwhile finds it clear.
TEST_F(MovementPostingTest, AStationsPostingsOpenTheIntentFileOnceAndLeaveItUnlockedBetween) {
    const auto intentDescriptors = [] {
        // Gathers descriptors, so that a second open beside the first would show as a longer list.
        std::vector<int> found;
        for (const OpenFileEntry& entry : OpenFileList())
            if (entry.hostName.ends_with("KVD01AJ.M03")) found.push_back(entry.descriptor);
        return found;
    };
    std::int32_t recno = -1;
    ASSERT_TRUE(Post(CardLine(1, 10, "100", 10, 1000), recno));
    const std::vector<int> first = intentDescriptors();
    ASSERT_EQ(first.size(), 1U) << "kept open after the posting";
    EXPECT_FALSE(PostingLeftInFlight(DocumentFile->FileName()));
    ASSERT_TRUE(Post(CardLine(2, 60, "100", 4, 0), recno));
    EXPECT_EQ(intentDescriptors(), first) << "the same open for the next posting";
    EXPECT_FALSE(PostingLeftInFlight(DocumentFile->FileName()));
    CloseMonthDocumentFile();
    EXPECT_TRUE(intentDescriptors().empty()) << "closed with the document file";
}

}  // namespace
}  // namespace kavlen
