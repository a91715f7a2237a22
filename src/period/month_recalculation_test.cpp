/*
 * Posts movements on three items, rebuilds the month with RecalculateWarehouse, and compares cards
 * and line chains with what posting had produced. The items cover plain totals, an opening state
 * entered late, and an item left with cancelled lines only.
 */
#include "period/month_recalculation.h"

#include <gtest/gtest.h>

#include "base/message_box_script.h"
#include "period/warehouse_carry_over.h"
#include "stock/document_file.h"
#include "stock/document_registry.h"
#include "stock/stock_card_test_support.h"

namespace kavlen {
namespace {

using testing::CardLine;

class MonthRecalculationTest : public testing::CardTest {
protected:
    // The card file is closed because the rebuild replaces it, and reopened even after a failure
    // so that later reads see the file on disk.
    bool Recalculate(bool& negative) {
        CloseCardFile();
        const bool ok = RecalculateWarehouse(testing::CardWarehouseCode(), kDropZeroCards, negative);
        EXPECT_TRUE(OpenCardFile(testing::CardWarehouseCode()));
        return ok;
    }
    DocumentRecord Line(std::int32_t recno) {
        DocumentRecord r{};
        DocumentFile->ReadRecordInto(recno, r);
        return r;
    }
};

TEST_F(MonthRecalculationTest, APostedMonthIsRebuiltToTheSameCards) {
    std::int32_t r1 = -1, r2 = -1, r3 = -1, opening = -1, cancelled = -1;
    ASSERT_TRUE(Post(CardLine(1, 10, "1", 10, 1000), r1));
    ASSERT_TRUE(Post(CardLine(2, 60, "1", 4, 400), r2));
    std::int32_t r4 = -1;
    ASSERT_TRUE(Post(CardLine(3, 10, "1", 5, 700), r4));
    ASSERT_TRUE(Post(CardLine(3, 10, "2", 1, 10), r3));
    ASSERT_TRUE(Post(CardLine(4, 2, "2", 4, 80), opening));  // an opening state entered after a receipt
    ASSERT_TRUE(Post(CardLine(5, 10, "3", 2, 20), cancelled));
    DocumentRecord gone = Line(cancelled);
    // The flag is written straight into the document record, so the card that Post made for item 3
    // still stands until the rebuild.
    gone.flags = static_cast<std::int16_t>(static_cast<std::uint16_t>(gone.flags) | kDocCancelled);
    DocumentFile->WriteRecordFrom(cancelled, gone);
    // Copied before the rebuild, as the expected state of item 1.
    const StockCardRecord before = Card("1");

    MessageBoxScript boxes;
    bool negative = false;
    ASSERT_TRUE(Recalculate(negative));
    EXPECT_FALSE(negative);
    const StockCardRecord one = Card("1");
    EXPECT_DOUBLE_EQ(one.balanceQuantity.ToDouble(), before.balanceQuantity.ToDouble());
    EXPECT_DOUBLE_EQ(one.balanceValue.ToDouble(), before.balanceValue.ToDouble());
    EXPECT_DOUBLE_EQ(one.averagePrice.ToDouble(), before.averagePrice.ToDouble());
    EXPECT_EQ(std::int32_t{one.monthLinks[2]}, r1);
    EXPECT_EQ(std::int32_t{one.tail}, std::int32_t{before.tail});
    EXPECT_EQ(std::int32_t{Line(one.tail).cardLink}, -1) << "the last line links -1";

    // The receipt was posted first, yet the chain must run opening, r3, -1.
    const StockCardRecord two = Card("2");
    EXPECT_EQ(std::int32_t{two.monthLinks[2]}, opening) << "the opening state comes first";
    EXPECT_EQ(std::int32_t{Line(opening).cardLink}, r3);
    EXPECT_EQ(std::int32_t{two.tail}, r3);
    EXPECT_EQ(std::int32_t{Line(r3).cardLink}, -1);
    // 1 from the receipt and 4 from the opening state.
    EXPECT_DOUBLE_EQ(two.balanceQuantity.ToDouble(), 5);

    CardFile->ReadCard(TextToItemKey("3", ItemKeyType()));
    EXPECT_FALSE(CardFile->Found) << "an item whose lines are all cancelled gets no card";
    EXPECT_TRUE(boxes.Boxes().empty());
}

}  // namespace
}  // namespace kavlen
