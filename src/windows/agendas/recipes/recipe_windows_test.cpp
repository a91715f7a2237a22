/*
 * Checks the popup of the raw-material window, which switches between moving and grouping as the
 * selection grows, and the pick list left when no recipe is stored.
 */
#include "windows/agendas/recipes/recipe_windows.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QItemSelectionModel>
#include <QListView>

#include "agendas/recipes/recipe_raw_materials.h"
#include "agendas/recipes/recipe_test_support.h"
#include "base/text/code_page_literal.h"
#include "windows/agendas/recipes/recipe_assignment.h"

namespace kavlen {
namespace {

using testing::RecipeOf;

class RecipeWindowTest : public testing::CardTest {};

TEST_F(RecipeWindowTest, PopupOffersMovingForOneLineAndGroupingForTwo) {
    TSeznamSur list(RecipeOf({{"1", 0, 1}, {"2", 0, 1}, {"3", 0, 1}}));
    TReceptListBox window(nullptr, list);
    window.SetCollection(&list);
    window.KeepCollection();
    window.SelectItem(0);
    window.PopupMenu1Popup();
    EXPECT_TRUE(window.Vzhuru->isVisible());
    EXPECT_TRUE(window.Dolu->isVisible());
    EXPECT_FALSE(window.SdruzPoloky->isVisible());
    EXPECT_FALSE(window.UvolniPoloky->isVisible());
    // Select adds row 2 to the row already chosen, so rows 0 and 2 are selected and row 1 between
    // them is not.
    window.ListBox->selectionModel()->select(window.ListBox->model()->index(2, 0),
                                             QItemSelectionModel::Select);
    window.PopupMenu1Popup();
    EXPECT_FALSE(window.Vzhuru->isVisible());
    EXPECT_FALSE(window.Dolu->isVisible());
    EXPECT_TRUE(window.SdruzPoloky->isVisible());
    EXPECT_TRUE(window.UvolniPoloky->isVisible());
    window.GroupSelected(true);
    EXPECT_EQ(list.HighestGroup(), 1);
    // Both expected bytes have the high digit 1, the number HighestGroup reports, and differ in
    // the low digit.
    EXPECT_EQ(list.Material(1).group, 0x10);
    EXPECT_EQ(list.Material(2).group, 0x11);
}

TEST_F(RecipeWindowTest, PickListOfAnEmptyFileHoldsOnlyTheEmptyRecipe) {
    TReceptury recipes;
    // ASSERT stops the test on a wrong count, before LineAt(0) could ask an empty list for a line.
    ASSERT_EQ(recipes.Count(), 1);
    EXPECT_EQ(recipes.LineAt(0), std::string(" 999 Prázdná receptura"_kam));
}

}  // namespace
}  // namespace kavlen
