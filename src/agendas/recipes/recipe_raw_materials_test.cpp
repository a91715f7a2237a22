/*
 * Tests the raw-material list of a recipe against real stock cards posted in SetUp: its cost, the
 * handling of a missing card, the limit of twenty, and the order under moving, grouping and
 * editing. Items have one-digit codes, so a whole list order can be compared as a short string
 * such as "3912". Recipes are built from triples of item, group byte and quantity, and most checks
 * follow a list from such a recipe through a command to its lines or to the record stored back.
 */
#include "agendas/recipes/recipe_raw_materials.h"

#include <gtest/gtest.h>

#include "agendas/recipes/recipe_test_support.h"
#include "base/messages/message_box_script.h"
#include "base/text/code_page_literal.h"
#include "core/program/item_keys.h"
#include "stock/posting/stock_card_test_support.h"

namespace kavlen {
namespace {

using testing::CardLine;
using testing::kCardWarehouse;
using testing::Raw;
using testing::RecipeOf;

class RawMaterialTest : public testing::CardTest {
protected:
    void SetUp() override {
        CardTest::SetUp();
        // A fatal failure in the base SetUp only returns from that function, so it has to be
        // checked here before cards are posted.
        if (HasFatalFailure()) return;
        std::int32_t n = 0;
        // Average prices: 1 costs 10, 2 costs 12, 3 costs 5; 9 has no card.
        ASSERT_TRUE(Post(CardLine(1, 10, "1", 4, 40, "Mouka"), n));
        // The average price is the posted value divided by the quantity: 40 / 4 = 10, 24 / 2 = 12
        // and 50 / 10 = 5.
        ASSERT_TRUE(Post(CardLine(1, 10, "2", 2, 24, "Mouka hruba"), n));
        ASSERT_TRUE(Post(CardLine(1, 10, "3", 10, 50, "Sul"), n));
    }
    static std::string Item(const TSeznamSur& list, int index) {
        // One character is enough because the test items are "1", "2", "3" and "9".
        return ItemKeyText(list.Material(index).entry.item.View()).substr(0, 1);
    }
    static std::string Order(const TSeznamSur& list) {
        std::string text;
        for (int i = 0; i < list.Count(); ++i) text += Item(list, i);
        return text;
    }
};

TEST_F(RawMaterialTest, CostCountsUngroupedEntriesAndTheFirstOfEachGroup) {
    RecipeRecord r = RecipeOf({{"1", 0x10, 1}, {"2", 0x11, 1}, {"3", 0, 1}});
    TSeznamSur list(r);
    ASSERT_EQ(list.Count(), 3);
    EXPECT_TRUE(list.Material(0).found);
    EXPECT_DOUBLE_EQ(list.Material(1).averagePrice, 12);
    EXPECT_DOUBLE_EQ(list.Material(2).balance, 10);
    EXPECT_EQ(list.HighestGroup(), 1);
    // A stale cost is planted to show that storing replaces it. Items 1 and 2 are alternatives in
    // group 1, so only item 1 counts: 10 + 5 = 15.
    r.cost = 999;
    list.StoreIntoRecipe(r);
    EXPECT_DOUBLE_EQ(r.cost.ToDouble(), 15);
    EXPECT_EQ(r.count, 3);
    EXPECT_EQ(r.groups[1], 0x11);
}

TEST_F(RawMaterialTest, RawMaterialWithoutItsCardIsKeptUntilDeleted) {
    RecipeRecord r = RecipeOf({{"1", 0, 2}, {"9", 0, 3}, {"3", 0, 1}});
    TSeznamSur list(r);
    ASSERT_EQ(list.Count(), 3);
    const TRawMaterialItem& missing = list.Material(1);
    EXPECT_FALSE(missing.found);
    EXPECT_EQ(missing.averagePrice, 0);
    EXPECT_EQ(missing.balance, 0);
    // Storing into a blank record proves that the entry without a card comes from the list and not
    // from old contents.
    RecipeRecord back{};
    list.StoreIntoRecipe(back);
    ASSERT_EQ(back.count, 3);
    EXPECT_EQ(back.entries[1].item.View(), r.entries[1].item.View());
    EXPECT_DOUBLE_EQ(back.entries[1].quantity.ToDouble(), 3);
    EXPECT_DOUBLE_EQ(back.cost.ToDouble(), 25);  // 2 × 10 + 3 × 0 + 1 × 5

    // Edited with its card still missing it stays marked; deleting removes it.
    RawMaterialBuffer b{};
    // Only the quantity changes between TakeOut and TakeIn, so the card is still the same one and
    // the missing mark has to survive.
    list.TakeOut(1, &b);
    b.quantity = 4;
    list.TakeIn(&b);
    EXPECT_FALSE(list.Material(1).found);
    list.AtFree(1);
    list.StoreIntoRecipe(back);
    EXPECT_EQ(back.count, 2);
}

TEST_F(RawMaterialTest, CountAboveTwentyReadsTwenty) {
    std::vector<Raw> raws(20, Raw{"3", 0, 1});
    // The record claims 25 entries while 20 are filled; the list must stop at 20 and store the
    // corrected count.
    RecipeRecord r = RecipeOf(raws, 25);
    TSeznamSur list(r);
    EXPECT_EQ(list.Count(), 20);
    list.StoreIntoRecipe(r);
    EXPECT_EQ(r.count, 20);
}

TEST_F(RawMaterialTest, TwentyFirstRawMaterialIsRefusedWithoutADialog) {
    TSeznamSur list(RecipeOf(std::vector<Raw>(20, Raw{"3", 0, 1})));
    MessageBoxScript script;
    bool dialogAsked = false;
    // The factory only records that it was asked for a dialog, which must not happen once SetNew
    // has refused the line.
    const DialogFactoryProc factory = [&](TAccessCollection&) {
        dialogAsked = true;
        return AccessDialogPtr{};
    };
    // The command counts as handled even though the new line is refused, so the refusal shows in
    // the message box and the unchanged count.
    ASSERT_TRUE(RunListCommand(list, kCmNew, 0, factory));
    EXPECT_FALSE(dialogAsked);
    EXPECT_EQ(list.Count(), 20);
    ASSERT_EQ(script.Boxes().size(), 1u);
    EXPECT_EQ(script.Boxes()[0].text, std::string("Maximálně 20 surovin!!!"_win));
}

TEST_F(RawMaterialTest, MovingStaysInsideAGroup) {
    struct Case {
        const char* name;
        int direction;
        int index;
        bool moved;
        const char* order;
        int indexAfter;
    };
    const Case cases[] = {
        {"up across a group", 0, 2, false, "3912", 2},
        {"down across a group", 1, 1, false, "3912", 1},
        {"two ungrouped exchange", 0, 1, true, "9312", 0},
        {"down inside a group", 1, 2, true, "3921", 3},
        {"up from the top", 0, 0, false, "3912", 0},
        {"down from the bottom", 1, 3, false, "3912", 3},
    };
    for (const Case& c : cases) {
        TSeznamSur list(RecipeOf({{"3", 0, 1}, {"9", 0, 1}, {"1", 0x10, 1}, {"2", 0x11, 1}}));
        std::int32_t index = c.index;
        EXPECT_EQ(list.MoveInGroup(c.direction, index), c.moved) << c.name;
        EXPECT_EQ(Order(list), c.order) << c.name;
        EXPECT_EQ(index, c.indexAfter) << c.name;
        // The positions stay ascending in list order.
        EXPECT_EQ(list.Material(2).group, 0x10) << c.name;
        // These bytes hold even after items 1 and 2 have changed places, since a move exchanges
        // the items and leaves the bytes on their lines.
        EXPECT_EQ(list.Material(3).group, 0x11) << c.name;
    }
}

TEST_F(RawMaterialTest, GroupingKeepsTheListInGroupByteOrder) {
    TSeznamSur list(RecipeOf({{"1", 17, 1}, {"2", 16, 1}, {"3", 0, 1}}));
    // The constructor keeps the order of the record, so this first list, with bytes 17, 16 and 0,
    // is out of order until it is sorted.
    list.SortByGroup();
    EXPECT_EQ(Order(list), "321");
    EXPECT_EQ(list.Material(1).group, 16);
    EXPECT_EQ(list.Material(2).group, 17);

    // A second group of the last two, and an ungrouped line stays first.
    TSeznamSur second(RecipeOf({{"3", 0, 1}, {"1", 0x10, 1}, {"2", 0x11, 1}, {"9", 0, 1}}));
    second.FormGroup({0, 3});
    EXPECT_EQ(Order(second), "1239");
    EXPECT_EQ(second.Material(2).group, 0x20);
    EXPECT_EQ(second.Material(3).group, 0x21);
    EXPECT_EQ(second.HighestGroup(), 2);
    // Items 1 and 2 lose their group but stay first, because 0 sorts before 0x20 and the stable
    // sort keeps their order. Group 2 is not renumbered, so the highest group is still 2.
    second.DissolveGroup({0, 1});
    EXPECT_EQ(Order(second), "1239");
    EXPECT_EQ(second.Material(0).group, 0);
    EXPECT_EQ(second.HighestGroup(), 2);
    // With the last group dissolved no line has a group byte, and the recount falls to 0.
    second.DissolveGroup({2, 3});
    EXPECT_EQ(second.HighestGroup(), 0);

    // An edited item keeps its place and its group.
    TSeznamSur edited(RecipeOf({{"3", 0, 1}, {"1", 0x10, 1}, {"2", 0x11, 1}}));
    RawMaterialBuffer b{};
    // Item 1 leaves with byte 0x10, which the buffer does not carry; TakeIn has to restore it for
    // the item to sort back between items 3 and 2.
    edited.TakeOut(1, &b);
    b.quantity = 7;
    edited.TakeIn(&b);
    EXPECT_EQ(Order(edited), "312");
    EXPECT_EQ(edited.Material(1).group, 0x10);
    EXPECT_DOUBLE_EQ(edited.Material(1).entry.quantity.ToDouble(), 7);
}

}  // namespace
}  // namespace kavlen
