/*
 * Runs line postings against the real document and card files of a test month and reads the
 * results back from what was stored. The fixture opens two warehouses, because a transfer needs
 * the source's and the target's card file at once. Most postings go through Confirm, which checks
 * on a card copy and then posts; tests about a refusal at the posting itself call PostDocumentLine
 * directly. Refusals are proved by unchanged file bytes, balances or record counts.
 */
#include "stock/posting/document_line_posting.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "base/messages/message_box_script.h"
#include "base/text/code_page_literal.h"
#include "stock/posting/document_line_checks.h"
#include "stock/posting/stock_card_test_support.h"

namespace kavlen {
namespace {

using testing::CardLine;
using testing::FileBytes;

// The warehouse that receives the transfers, as a ZZSSS number: 1002 is 01/002 in text form.
constexpr int kTarget = 1002;

class DocumentLinePostingTest : public testing::CardTest {
protected:
    void SetUp() override {
        CardTest::SetUp();
        testing::UseMovementTypes(
            {{1, 0}, {2, 0}, {4, 0}, {10, 1}, {40, 0}, {50, 0}, {60, 0}, {80, 0}, {98, 0}});
        testing::UseWarehouses(
            {{testing::CardWarehouseCode(), 0}, {WarehouseNumberText(kTarget), 0}});
        // The target's card file has to exist before InitKeyed opens it below. It gets an object
        // of its own because the global CardFile holds the source warehouse.
        CreateStockCardFile(WarehouseNumberText(kTarget), WorkingPeriod.MonthText,
                            WorkingPeriod.YearText2);
        ASSERT_TRUE(OpenCardFile(testing::CardWarehouseCode()));
        ASSERT_TRUE(CardFile);
        target_ = std::make_unique<TStockCardFile>();
        ASSERT_TRUE(target_->InitKeyed(WarehouseNumberText(kTarget), WorkingPeriod.MonthText,
                                       WorkingPeriod.YearText2));
    }
    void TearDown() override {
        // Closed here because the member would otherwise live on until the fixture's destructor,
        // after the base class has torn down.
        target_.reset();
        // The setting is global and outlives a test: an ASSERT that leaves a test early would
        // otherwise hand it on switched on.
        GlobalSettings.issueBelowZero = false;
        CardTest::TearDown();
    }
    // Document and card file of the source warehouse in one string, so a single comparison shows
    // that neither was written. The target's card file is not part of it.
    std::string Bytes() {
        return FileBytes(testing::DocumentHost()) + FileBytes(testing::CardFileHost());
    }
    StockCardRecord TargetCard(std::string_view item) {
        target_->ReadCard(TextToItemKey(item, ItemKeyType()));
        return target_->Card;
    }
    // Reads the record from the file, so a test compares what was written and not the line it
    // passed in.
    DocumentRecord Stored(std::int32_t n) {
        DocumentRecord r{};
        DocumentFile->ReadRecordInto(n, r);
        return r;
    }
    // The dialog's OK: the tentative posting on a card copy, then the posting.
    bool Confirm(DocumentRecord& line, const DocumentRecord& old, std::int32_t& recno, bool isNew,
                 std::vector<std::string>* said = nullptr) {
        // The tentative posting works on a copy, so the card the file object holds is not changed
        // by the check. A refused check returns before the posting, which leaves `recno` as it
        // was.
        CardFile->ReadCard(line.item.View());
        StockCardRecord copy = CardFile->Card;
        const auto say = [said](std::string_view t) {
            if (said) said->emplace_back(t);
        };
        if (!TentativeLinePost(*CardFile, copy, old, line, isNew, say)) return false;
        return PostDocumentLine(*CardFile, line, old, recno, -1, isNew, nullptr);
    }
    std::unique_ptr<TStockCardFile> target_;
};

// 10 pieces for 1000 give an average price of 1000 / 10 = 100. An issue of 11 would leave -1: it
// is refused with a box at first, and passes with a message through `say` once issueBelowZero is
// on.
TEST_F(DocumentLinePostingTest, ReceiptIssueRefusalAndEditOfAnIssue) {
    DocumentRecord receipt = CardLine(1, 10, "100", 10, 1000);
    std::int32_t r = -1;
    ASSERT_TRUE(Confirm(receipt, receipt, r, true));
    StockCardRecord c = Card("100");
    EXPECT_DOUBLE_EQ(c.balanceQuantity.ToDouble(), 10);
    EXPECT_DOUBLE_EQ(c.balanceValue.ToDouble(), 1000);
    EXPECT_DOUBLE_EQ(c.averagePrice.ToDouble(), 100);

    // Issue 11 refused by the check; nothing written.
    const std::string before = Bytes();
    DocumentRecord issue = CardLine(2, 50, "100", 11, 1100);
    {
        MessageBoxScript script;
        std::int32_t n = -1;
        EXPECT_FALSE(Confirm(issue, issue, n, true));
        ASSERT_EQ(script.Boxes().size(), 1u);
        EXPECT_EQ(script.Boxes()[0].text, std::string("Zůstatek nesmí být záporný!"_win));
        EXPECT_EQ(Bytes(), before);
    }
    // With LZEDOMINUS the same issue passes with a dialog message.
    {
        GlobalSettings.issueBelowZero = true;
        std::vector<std::string> said;
        std::int32_t n = -1;
        EXPECT_TRUE(Confirm(issue, issue, n, true, &said));
        ASSERT_EQ(said.size(), 1u);
        EXPECT_EQ(said[0], std::string("Vznikne záporný zůstatek!"_kam));
        EXPECT_DOUBLE_EQ(Card("100").balanceQuantity.ToDouble(), -1);
        GlobalSettings.issueBelowZero = false;
    }
}

// An edit takes the stored version off the card and puts the new one on: the balance of 0 goes up
// by the old 10 and down by the new 8, which leaves 2. The line keeps its record position.
TEST_F(DocumentLinePostingTest, AnEditOnlyMovesTheCardByTheDifference) {
    DocumentRecord receipt = CardLine(1, 10, "7", 10, 1000);
    DocumentRecord issue = CardLine(2, 50, "7", 10, 1000);
    std::int32_t r = -1, i = -1;
    ASSERT_TRUE(Confirm(receipt, receipt, r, true));
    ASSERT_TRUE(Confirm(issue, issue, i, true));
    EXPECT_DOUBLE_EQ(Card("7").balanceQuantity.ToDouble(), 0);
    DocumentRecord changed = Stored(i);
    const DocumentRecord old = changed;
    changed.quantity = 8;
    changed.amount = 800;
    std::int32_t pos = i;
    ASSERT_TRUE(Confirm(changed, old, pos, false));
    EXPECT_EQ(pos, i);
    EXPECT_DOUBLE_EQ(Card("7").balanceQuantity.ToDouble(), 2);
}

TEST_F(DocumentLinePostingTest, RefusalAtPostingWritesNothing) {
    // The check passed on an older card; another station has issued since.
    DocumentRecord receipt = CardLine(1, 10, "5", 3, 300);
    std::int32_t r = -1;
    ASSERT_TRUE(Confirm(receipt, receipt, r, true));
    DocumentRecord other = CardLine(2, 50, "5", 3, 300);
    std::int32_t o = -1;
    // Stands for the other station: it issues all 3 pieces, so the issue of 2 below would end at
    // -2.
    ASSERT_TRUE(Post(other, o));
    const std::string before = Bytes();
    DocumentRecord issue = CardLine(3, 50, "5", 2, 200);
    MessageBoxScript script;
    std::int32_t n = -1;
    // Called without Confirm, whose check would see the new balance and refuse before the posting
    // got its turn.
    EXPECT_FALSE(PostDocumentLine(*CardFile, issue, issue, n, -1, true, nullptr));
    EXPECT_EQ(n, -1) << "the caller's position stays as it was";
    EXPECT_EQ(script.Boxes().size(), 1u);
    EXPECT_EQ(Bytes(), before);
}

TEST_F(DocumentLinePostingTest, TransferWritesItsReceiptOrNothing) {
    DocumentRecord receipt = CardLine(1, 10, "9", 10, 100);
    std::int32_t r = -1;
    ASSERT_TRUE(Confirm(receipt, receipt, r, true));

    // Moves 5 of the 10 pieces, so both warehouses end with 5. The receiving record is expected
    // directly behind the line, at n + 1, with the source warehouse named in its plant and centre.
    DocumentRecord line = CardLine(2, 80, "9", 5, 50);
    ASSERT_TRUE(CheckTransferTarget(line, kTarget));
    TransferReceipt side{MakeTransferReceipt(line, kTarget), target_.get()};
    std::int32_t n = -1;
    ASSERT_TRUE(PostDocumentLine(*CardFile, line, line, n, -1, true, &side));
    const DocumentRecord written = Stored(n + 1);
    EXPECT_EQ(+written.movementType, 40);
    EXPECT_EQ(+written.warehouse, kTarget);
    EXPECT_EQ(+written.costPlant, 1);
    EXPECT_EQ(+written.costCentre, 1);
    EXPECT_DOUBLE_EQ(written.quantity.ToDouble(), 5);
    EXPECT_DOUBLE_EQ(Card("9").balanceQuantity.ToDouble(), 5);
    EXPECT_DOUBLE_EQ(TargetCard("9").balanceQuantity.ToDouble(), 5);

    // The target's goods have left: lowering the transfer would take the
    // target below zero, so neither side changes.
    DocumentRecord out = CardLine(3, 50, "9", 5, 50);
    out.warehouse = kTarget;
    std::int32_t o = -1;
    // Posted on the target's own card file, which takes its balance from 5 to 0.
    ASSERT_TRUE(PostMovement(*target_, out, o, -1, kOpNew));
    DocumentRecord lower = Stored(n);
    const DocumentRecord old = lower;
    // Lowering 5 to 2 would suit the source (5 + 5 - 2 = 8) but take the target to 0 - 5 + 2 = -3,
    // so the whole edit is refused.
    lower.quantity = 2;
    lower.amount = 20;
    TransferReceipt lowered{MakeTransferReceipt(lower, kTarget), target_.get()};
    MessageBoxScript script;
    std::int32_t pos = n;
    EXPECT_FALSE(PostDocumentLine(*CardFile, lower, old, pos, -1, false, &lowered));
    EXPECT_EQ(script.Boxes().size(), 1u);
    EXPECT_DOUBLE_EQ(Card("9").balanceQuantity.ToDouble(), 5) << "the issue side is posted back";
    EXPECT_DOUBLE_EQ(Stored(n).quantity.ToDouble(), 5);
    EXPECT_DOUBLE_EQ(TargetCard("9").balanceQuantity.ToDouble(), 0);

    MessageBoxScript self;
    EXPECT_FALSE(CheckTransferTarget(line, line.warehouse));
    EXPECT_EQ(self.Boxes()[0].text, std::string("Převod sám na sebe je nesmysl!"_win));
}

TEST_F(DocumentLinePostingTest, ANewTransferRefusedOnItsReceivingSideWritesNothing) {
    DocumentRecord receipt = CardLine(1, 10, "4", 10, 100);
    std::int32_t r = -1;
    ASSERT_TRUE(Confirm(receipt, receipt, r, true));
    DocumentRecord line = CardLine(2, 80, "4", 5, 50);
    TransferReceipt side{MakeTransferReceipt(line, kTarget), target_.get()};
    // The source side alone would pass with 10 - 5 = 5 left. On the empty target card, -50 over 5
    // pieces makes an average price of -10, which the card check refuses.
    side.record.unitPrice = -10;  // a negative price refuses the receipt
    side.record.amount = -50;
    MessageBoxScript script;
    std::int32_t n = -1;
    EXPECT_FALSE(PostDocumentLine(*CardFile, line, line, n, -1, true, &side));
    EXPECT_DOUBLE_EQ(Card("4").balanceQuantity.ToDouble(), 10);
    EXPECT_FALSE(TargetCard("4").balanceQuantity.ToDouble() != 0);
    // The receipt at `r` is still the last record, so neither side of the transfer was appended.
    EXPECT_EQ(DocumentFile->RecordCount(), r + 1)
        << "both sides are checked before either is written";
}

TEST_F(DocumentLinePostingTest, ACountryFixChangesOnlyTheCountryOfTheStoredLine) {
    DocumentRecord line = CardLine(1, 10, "8", 2, 20);
    // Only the low three digits are the country: 5203 becomes 5011, with the 5 in the thousands
    // kept.
    line.costPlant = 5203;
    std::int32_t n = -1;
    ASSERT_TRUE(Post(line, n));
    DocumentRecord changedElsewhere = Stored(n);
    changedElsewhere.accountMd1 = 504100;  // another station wrote since the list was loaded
    // Written straight to the file, so FixLineCountry has to read the record again to keep the new
    // account.
    DocumentFile->WriteRecordFrom(n, changedElsewhere);
    FixLineCountry(n, 11);
    const DocumentRecord after = Stored(n);
    EXPECT_EQ(+after.costPlant, 5011);
    EXPECT_EQ(+after.accountMd1, 504100);
    EXPECT_EQ(+after.cardLink, +changedElsewhere.cardLink);
}

}  // namespace
}  // namespace kavlen
