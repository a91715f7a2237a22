/*
 * Tests which raw materials an issue takes, how much of each, and which shortage boxes appear. The
 * fixture posts stock cards with known balances; the tests build issues straight from short
 * recipes, and the last one goes through the stored recipe list and the global issue functions. A
 * message box script collects the boxes, so that their number and text can be compared.
 */
#include "agendas/recipes/recipe_issue.h"

#include <gtest/gtest.h>

#include "agendas/recipes/recipe_list.h"
#include "agendas/recipes/recipe_test_support.h"
#include "base/messages/message_box_script.h"
#include "base/text/code_page_literal.h"
#include "core/param_sections.h"
#include "core/program/item_keys.h"
#include "core/program/site_switches.h"
#include "stock/posting/stock_card_test_support.h"

namespace kavlen {
namespace {

using testing::CardLine;
using testing::Raw;
using testing::RecipeOf;

// Site switches, parameters and item key settings are globals that the tests change, so they are
// saved here and put back in TearDown.
class RawMaterialIssueTest : public testing::CardTest {
protected:
    void SetUp() override {
        CardTest::SetUp();
        // A fatal failure in the base SetUp returns from that function alone, so this one has to
        // stop by itself.
        if (HasFatalFailure()) return;
        std::int32_t n = 0;
        // Balances: A 10, B 3, C 10, D 5; E has none; 9 has no card.
        ASSERT_TRUE(Post(CardLine(1, 10, "1", 10, 50, "A"), n));
        ASSERT_TRUE(Post(CardLine(1, 10, "2", 3, 30, "B"), n));
        ASSERT_TRUE(Post(CardLine(1, 10, "3", 10, 20, "C"), n));
        ASSERT_TRUE(Post(CardLine(1, 10, "4", 5, 5, "D"), n));
        ASSERT_TRUE(Post(CardLine(1, 10, "5", 1, 1, "E"), n));
        // This second movement brings E back to 0: its card exists but has no stock, unlike item
        // 9.
        ASSERT_TRUE(Post(CardLine(2, 60, "5", 1, 1, "E"), n));
        savedSite_ = SiteSwitches;
        savedParams_ = Ks3ParConfig;
        savedItemKeys_ = ItemKeyConfig;
    }
    void TearDown() override {
        // The issue and the recipe list are globals and would otherwise reach the next test.
        FreeRawMaterialIssue();
        CloseRecipeList();
        SiteSwitches = savedSite_;
        Ks3ParConfig = savedParams_;
        ItemKeyConfig = savedItemKeys_;
        CardTest::TearDown();
    }
    static std::string Key(const TIssueItem& item) {
        return ItemKeyText(item.entry.item.View()).substr(0, 1);
    }
    // "item:issue quantity" of every item of the issue.
    static std::string Issued(const TVydejka& issue) {
        std::string text;
        // The cast drops decimals, so the cases are chosen to give whole quantities.
        for (const TIssueItem& i : issue.Items())
            text += Key(i) + ":" + std::to_string(static_cast<int>(i.issueQuantity)) + " ";
        return text;
    }

private:
    SiteSwitchValues savedSite_;
    Ks3ParSettings savedParams_;
    ItemKeySettings savedItemKeys_;
};

// Each recipe entry is an item, a group byte and a quantity per unit. The group is the high half
// of the byte, so 0x10 and 0x11 are two members of group 1, and 0xC0 and 0xC1 of group 12.
TEST_F(RawMaterialIssueTest, ChecksCoverTheQuantityAndReportEachShortage) {
    struct Case {
        const char* name;
        std::vector<Raw> recipe;
        double produced;
        bool ok;
        const char* issued;
        const char* box;  // "" none
    };
    // In the short group B covers 3 of 20 units, C is asked for the other 17 and has 10, so the
    // box names C with 17. In the single short case A covers 5 of 6 units at 2 each: 10 issued, 12
    // needed.
    const Case cases[] = {
        {"single covered", {{"1", 0, 2}}, 4, true, "1:8 ", ""},
        {"single short",
         {{"1", 0, 2}},
         6,
         false,
         "1:10 ",
         "A je skladem 10.00, je požadováno 12.00"_win.c_str()},
        {"alternatives in order", {{"2", 0x10, 1}, {"3", 0x11, 1}}, 5, true, "2:3 3:2 ", ""},
        {"alternatives short name the last",
         {{"2", 0x10, 1}, {"3", 0x11, 1}},
         20,
         false,
         "2:3 3:10 ",
         "C je skladem 10.00, je požadováno 17.00"_win.c_str()},
        {"satisfied group leaves later members",
         {{"3", 0x10, 1}, {"2", 0x11, 1}},
         5,
         true,
         "3:5 2:0 ",
         ""},
        {"group 12 is issued like group 2",
         {{"2", 0xC0, 1}, {"3", 0xC1, 1}},
         5,
         true,
         "2:3 3:2 ",
         ""},
        {"nothing per unit needs nothing", {{"1", 0, 0}, {"4", 0, 1}}, 5, true, "1:0 4:5 ", ""},
        {"a member without stock yields", {{"5", 0x10, 1}, {"4", 0x11, 1}}, 5, true, "4:5 ", ""},
        {"missing card is left out", {{"9", 0, 1}, {"4", 0, 1}}, 5, true, "4:5 ", ""},
    };
    for (const Case& c : cases) {
        // A new script for each case, so the boxes of one case are not counted in the next.
        MessageBoxScript script;
        TVydejka issue(RecipeOf(c.recipe));
        EXPECT_EQ(issue.Check(c.produced), c.ok) << c.name;
        EXPECT_EQ(Issued(issue), c.issued) << c.name;
        if (*c.box == 0) {
            EXPECT_TRUE(script.Boxes().empty()) << c.name;
        } else {
            // Must be fatal, since the next line reads the first box.
            ASSERT_EQ(script.Boxes().size(), 1u) << c.name;
            EXPECT_EQ(script.Boxes()[0].text, std::string(c.box)) << c.name;
        }
    }
}

// D covers 5 units. If covers added up between checks, 5 after 4 would already fail; the last
// check also shows that a failed one leaves nothing behind.
TEST_F(RawMaterialIssueTest, EveryCheckStartsFromTheStock) {
    TVydejka issue(RecipeOf({{"4", 0, 1}}));  // covers exactly 5
    EXPECT_TRUE(issue.Check(4));
    EXPECT_TRUE(issue.Check(5));
    EXPECT_EQ(Issued(issue), "4:5 ");
    // Declared before the failing check, which shows a box.
    MessageBoxScript script;
    EXPECT_FALSE(issue.Check(6));
    EXPECT_TRUE(issue.Check(2));
    EXPECT_EQ(Issued(issue), "4:2 ");
}

TEST_F(RawMaterialIssueTest, ActivitiesAreNeverIssued) {
    // Material groups kept in the item code's first two digits: item 1
    // (code 10…) is in group 10, the activities' group; item 4 is not.
    ItemKeyConfig.iniMaterialGroupStorage = 1;
    Ks3ParConfig.activitiesGroup = 10;
    MessageBoxScript script;
    // Item 1 would need 500 against a balance of 10; success without a box shows that it is left
    // out of the check as well as of the issue.
    TVydejka issue(RecipeOf({{"1", 0, 100}, {"4", 0, 1}}));
    EXPECT_TRUE(issue.Check(5));
    EXPECT_EQ(Issued(issue), "4:5 ");
    EXPECT_TRUE(script.Boxes().empty());
}

TEST_F(RawMaterialIssueTest, PrepareTakesTheNumberedRecipeOnlyWithRecipeProduction) {
    RecipeRecord r = RecipeOf({{"1", 0, 2}});
    r.product = RecipeNumberKey(12);
    OpenRecipeList(0);
    RecipeList->AppendRecord(r);
    // Closed again, so that the prepare calls below open and close the list themselves.
    CloseRecipeList();

    SiteSwitches.recipeProduction = false;
    EXPECT_FALSE(PrepareRawMaterialIssue(12, 2024, 10));
    // There is no issue after the refusal, so any quantity passes.
    EXPECT_TRUE(CheckRawMaterialIssue(1000));
    SiteSwitches.recipeProduction = true;
    // The recipe exists, but the characteristic is not 10; the next line has the right
    // characteristic and no such recipe.
    EXPECT_FALSE(PrepareRawMaterialIssue(12, 2024, 9));
    EXPECT_FALSE(PrepareRawMaterialIssue(13, 2024, 10));
    EXPECT_EQ(IssueJobCode(), 0);
    ASSERT_TRUE(PrepareRawMaterialIssue(12, 2024, 10));
    // 12 × 10 + 2024 mod 10 = 124.
    EXPECT_EQ(IssueJobCode(), 124);
    MessageBoxScript script;
    // 6 units at 2 each need 12 of A, which has 10.
    EXPECT_FALSE(CheckRawMaterialIssue(6));
    EXPECT_EQ(script.Boxes().size(), 1u);
    FreeRawMaterialIssue();
    EXPECT_FALSE(IssueExists());
}

}  // namespace
}  // namespace kavlen
