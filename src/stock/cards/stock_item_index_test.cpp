/*
 * Runs the index build over card files of several warehouses and reads the result back through
 * ItemIndex. Cards writes one card file, OpenStockItemIndex builds and opens the index, and Keys
 * walks it in order. The message script records the boxes, so a test can tell a silent build from
 * one that warned. The card files must be written and closed before the index is opened, because
 * an index that is already open is not built again.
 */
#include "stock/cards/stock_item_index.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "base/messages/message_box_script.h"
#include "stock/posting/stock_card_test_support.h"

namespace kavlen {
namespace {

class ItemIndexTest : public testing::CardTest {
protected:
    // Closes the card file that the base set-up may have left current before the warehouse list is
    // replaced.
    void SetUp() override {
        testing::CardTest::SetUp();
        CloseCardFile();
        testing::UseWarehouses({{"01/001", 0}, {"01/002", 0}, {"01/003", 0}});
    }
    // Stores the cards through the keyed file, so a test may list 200 before 100; false for live
    // writes flags 0, a cancelled card.
    void Cards(std::string_view code, std::initializer_list<std::pair<const char*, bool>> cards) {
        CreateStockCardFile(code, WorkingPeriod.MonthText, WorkingPeriod.YearText2);
        TStockCardFile file;
        ASSERT_TRUE(file.InitKeyed(code, WorkingPeriod.MonthText, WorkingPeriod.YearText2));
        for (const auto& [item, live] : cards) {
            StockCardRecord card{};
            card.item = TextToItemKey(item, ItemKeyType());
            card.name = std::string("Zbozi ") + item;
            card.flags = live ? 1 : 0;
            file.InsertOrUpdate(&card);
        }
        file.Done();
    }
    // Gives the keys in the index's own order. An index that is not open gives an empty list,
    // which the size checks then catch.
    std::vector<std::string> Keys() {
        std::vector<std::string> keys;
        if (!ItemIndex || ItemIndex->First()) return keys;
        while (!ItemIndex->Eof() && ItemIndex->OK()) {
            ItemIndexRecord r{};
            ItemIndex->ReadSE(&r);
            if (!ItemIndex->OK()) break;
            keys.push_back(std::string(r.key.View()));
        }
        return keys;
    }
};

TEST_F(ItemIndexTest, OneItemInThreeWarehousesGivesThreeRecordsInARow) {
    Cards("01/001", {{"200", true}, {"100", true}});
    Cards("01/002", {{"100", true}, {"300", false}});
    Cards("01/003", {{"100", true}});
    MessageBoxScript script;
    OpenStockItemIndex(false);
    ASSERT_NE(ItemIndex, nullptr);
    const auto keys = Keys();
    // The live cards are 2 + 1 + 1 = 4; item 100 must come out once per warehouse, in warehouse
    // order, before item 200.
    ASSERT_EQ(keys.size(), 4u) << "the cancelled card is left out";
    EXPECT_EQ(keys[0], ItemIndexKeyOfCode(TextToItemKey("100", ItemKeyType()), "01/001"));
    EXPECT_EQ(keys[1], ItemIndexKeyOfCode(TextToItemKey("100", ItemKeyType()), "01/002"));
    EXPECT_EQ(keys[2], ItemIndexKeyOfCode(TextToItemKey("100", ItemKeyType()), "01/003"));
    EXPECT_EQ(keys[3], ItemIndexKeyOfCode(TextToItemKey("200", ItemKeyType()), "01/001"));
    OpenStockItemIndex(false);  // open already: nothing changes
    EXPECT_EQ(Keys().size(), 4u);
    EXPECT_TRUE(script.Boxes().empty());
}

// 35,000 live cards in each of two warehouses: the index takes what its
// file holds and says how many it left out.
TEST_F(ItemIndexTest, CardsBeyondTheIndexLimitAreCountedInAWarning) {
    constexpr int kPerWarehouse = 35000;
    std::vector<StockCardRecord> cards(kPerWarehouse);
    for (int i = 0; i < kPerWarehouse; ++i) {
        cards[static_cast<std::size_t>(i)] = StockCardRecord{};
        cards[static_cast<std::size_t>(i)].item =
            TextToItemKey(std::to_string(100000 + i), ItemKeyType());
        cards[static_cast<std::size_t>(i)].flags = 1;
    }
    // The cards are written one after another below, so they must be in key order already. The
    // comparison includes the leading length byte, which puts a shorter key before a longer one.
    std::sort(cards.begin(), cards.end(), [](const StockCardRecord& a, const StockCardRecord& b) {
        return std::string_view(reinterpret_cast<const char*>(&a.item), a.item.View().size() + 1) <
               std::string_view(reinterpret_cast<const char*>(&b.item), b.item.View().size() + 1);
    });
    for (const char* code : {"01/001", "01/002"}) {
        TStockCardFile file;
        ASSERT_TRUE(file.InitNew(code, WorkingPeriod.MonthText, WorkingPeriod.YearText2));
        for (const StockCardRecord& card : cards) file.WriteSE(&card);
        ASSERT_TRUE(file.OK());
        file.Done();
    }
    MessageBoxScript script;
    OpenStockItemIndex(false);
    ASSERT_NE(ItemIndex, nullptr);
    EXPECT_EQ(ItemIndex->TotalRecords(), kIndexedMaxRecords);
    ASSERT_EQ(script.Boxes().size(), 1u);
    // 2 * 35000 - 65534 = 4466 cards do not fit, and the single box must name that number.
    EXPECT_NE(script.Boxes()[0].text.find(std::to_string(2 * kPerWarehouse - kIndexedMaxRecords)),
              std::string::npos);
}

}  // namespace
}  // namespace kavlen
