/*
 * Checks recalculation against real card and document files: movements are posted, the card is
 * recalculated, and the stored card or the raw bytes of the card file are compared. The cases
 * cover the opening taken from last month, the change of year, the refusal of whole-item transfers
 * and a missing card file of last month. Comparing bytes proves that a refusal wrote nothing and
 * that a correct card is stored unchanged.
 */
#include "stock/posting/card_recalculation.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "base/messages/message_box_script.h"
#include "base/text/code_page_literal.h"
#include "stock/documents/document_registry.h"
#include "stock/posting/stock_card_test_support.h"

namespace kavlen {
namespace {

using testing::CardLine;

class CardRecalculationTest : public testing::CardTest {
protected:
    // Moves the station into another month with its own document and card
    // files; the card of `item` is carried into it as the month's opening
    // does, when given.
    void EnterMonth(int month, int year, const StockCardRecord* carried = nullptr) {
        EnterFreshMonth(month, year);
        // A fatal failure in a helper only returns from that helper, so it has to be asked for
        // here before the card file is used.
        if (HasFatalFailure()) return;
        if (carried != nullptr) {
            StockCardRecord card = *carried;
            // Entering January counts as a change of year, as in RecalculateCardOpening.
            CarryCardIntoMonth(card, month, ItemKeyType(), ItemKeyType(), month == 1);
            CardFile->LockWhole();
            // Stored as a new card, because the month's card file has just been made.
            CardFile->Store(&card, false);
            CardFile->UnlockWhole();
        }
    }
    bool Recalculate(std::string_view item) {
        // RecalculateCard takes its item from the buffer of CardFile, so the card is read into it
        // first.
        CardFile->ReadCard(TextToItemKey(item, ItemKeyType()));
        return RecalculateCard(true);
    }
};

// March receives 10 pieces for 1000 and issues 5 for 500, leaving 5 worth 500. April adds 5 for
// 700, which makes 10 pieces worth 1200 at an average of 120.
TEST_F(CardRecalculationTest, NextMonthOpensWithLastMonthsBalance) {
    std::int32_t n = -1;
    ASSERT_TRUE(Post(CardLine(1, 10, "1", 10, 1000), n));
    ASSERT_TRUE(Post(CardLine(2, 60, "1", 5, 500), n));
    const StockCardRecord march = Card("1");
    ASSERT_DOUBLE_EQ(march.balanceValue.ToDouble(), 500);
    EnterMonth(4, 2026, &march);

    ASSERT_TRUE(Recalculate("1"));
    StockCardRecord c = Card("1");
    EXPECT_DOUBLE_EQ(c.monthOpeningQuantity.ToDouble(), 5);
    EXPECT_DOUBLE_EQ(c.monthOpeningValue.ToDouble(), 500);
    EXPECT_DOUBLE_EQ(c.settledIssueValue.ToDouble(), 500) << "March's issues at average settled";
    EXPECT_DOUBLE_EQ(c.averageIssueQuantity.ToDouble(), 0);
    EXPECT_DOUBLE_EQ(c.averageIssueValue.ToDouble(), 0);
    EXPECT_DOUBLE_EQ(c.balanceValue.ToDouble(), 500);
    EXPECT_DOUBLE_EQ(c.receiptsQuantity.ToDouble(), 10) << "the year's receipts go on";

    // April's own movements are posted again onto the opening.
    ASSERT_TRUE(Post(CardLine(3, 10, "1", 5, 700), n));
    const std::string before = testing::FileBytes(testing::CardFileHost());
    ASSERT_TRUE(Recalculate("1"));
    EXPECT_EQ(testing::FileBytes(testing::CardFileHost()), before)
        << "a posted card recalculates to itself";
    c = Card("1");
    EXPECT_DOUBLE_EQ(c.balanceQuantity.ToDouble(), 10);
    EXPECT_DOUBLE_EQ(c.averagePrice.ToDouble(), 120);
}

// December ends with 10 - 3 = 7 pieces worth 1000 - 300 = 700. That becomes the year's opening,
// and January's single receipt brings the balance to 8 while the year's receipts count only that
// 1.
TEST_F(CardRecalculationTest, JanuaryStartsTheYearFromDecember) {
    EnterMonth(12, 2025);
    std::int32_t n = -1;
    ASSERT_TRUE(Post(CardLine(1, 10, "1", 10, 1000), n));
    ASSERT_TRUE(Post(CardLine(2, 60, "1", 3, 300), n));
    const StockCardRecord december = Card("1");
    EnterMonth(1, 2026, &december);
    ASSERT_TRUE(Post(CardLine(3, 10, "1", 1, 100), n));
    ASSERT_TRUE(Recalculate("1"));
    const StockCardRecord c = Card("1");
    EXPECT_DOUBLE_EQ(c.yearOpeningQuantity.ToDouble(), 7);
    EXPECT_DOUBLE_EQ(c.yearOpeningValue.ToDouble(), 700);
    EXPECT_DOUBLE_EQ(c.receiptsQuantity.ToDouble(), 1) << "only January's receipt";
    EXPECT_DOUBLE_EQ(c.issuesQuantity.ToDouble(), 0);
    EXPECT_DOUBLE_EQ(c.settledIssueValue.ToDouble(), 0);
    EXPECT_DOUBLE_EQ(c.balanceQuantity.ToDouble(), 8);
    // n is the record number of January's receipt, the only line in the chain. The unary plus
    // hands EXPECT_EQ a plain value rather than a reference to the field.
    EXPECT_EQ(+c.monthLinks[0], n) << "the links are the current card's";
    for (int k = 1; k < 12; ++k) EXPECT_EQ(+c.monthLinks[k], -1) << k;
}

TEST_F(CardRecalculationTest, LiveWholeItemTransferWritesNothing) {
    std::int32_t n = -1;
    ASSERT_TRUE(Post(CardLine(1, 10, "1", 2, 20), n));
    ASSERT_TRUE(Post(CardLine(1, 10, "2", 2, 20), n));
    ASSERT_TRUE(Post(CardLine(2, 83, "1", 0, 0), n));
    ASSERT_TRUE(Post(CardLine(2, 43, "2", 0, 0), n));
    // With the warehouse established on the first of the month an opening can always be taken, so
    // the refusal below can't come from a missing card file.
    testing::UseWarehouses({{testing::CardWarehouseCode(), EncodeDateNum(1, 3, 2026)}});
    const std::string before = testing::FileBytes(testing::CardFileHost());
    EXPECT_FALSE(Recalculate("2"));
    EXPECT_EQ(testing::FileBytes(testing::CardFileHost()), before);
}

// The same card is recalculated twice without last month's file: first refused with one box naming
// that file, then accepted once the warehouse dates from 1 March 2026.
TEST_F(CardRecalculationTest, MissingLastMonthIsRefusedUnlessTheWarehouseIsNew) {
    std::int32_t n = -1;
    ASSERT_TRUE(Post(CardLine(1, 10, "1", 4, 40), n));
    std::filesystem::remove(HostPath(StockCardFileName(testing::CardWarehouseCode(), "02", "26")));
    const std::string before = testing::FileBytes(testing::CardFileHost());
    {
        MessageBoxScript script;
        EXPECT_FALSE(Recalculate("1"));
        ASSERT_EQ(script.Boxes().size(), 1u);
        EXPECT_NE(script.Boxes()[0].text.find("KVM01001.M02"), std::string::npos)
            << script.Boxes()[0].text;
        EXPECT_EQ(testing::FileBytes(testing::CardFileHost()), before);
    }
    // The opening is now an empty card, so the balance of 4 comes entirely from the replayed
    // receipt.
    testing::UseWarehouses({{testing::CardWarehouseCode(), EncodeDateNum(1, 3, 2026)}});
    ASSERT_TRUE(Recalculate("1"));
    const StockCardRecord c = Card("1");
    EXPECT_DOUBLE_EQ(c.balanceQuantity.ToDouble(), 4) << "from an empty card";
    EXPECT_DOUBLE_EQ(c.monthOpeningQuantity.ToDouble(), 0);
}

}  // namespace
}  // namespace kavlen
