/*
 * Runs the card look-ups against a real card file that the CardTest base sets up. Each test stores
 * the cards it needs through StoreCard and sets the global switches under test, then checks the
 * answers for items with and without a card. Covered are the material group, the rate discount,
 * the unit list, the warnings on the sale price and the items linked to a performance.
 */
#include "stock/cards/card_lookups.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/text/code_page_literal.h"
#include "base/text/text_routines.h"
#include "codelists/accounting/performance_links.h"
#include "core/param_sections.h"
#include "core/program_ini.h"
#include "platform/host_path.h"
#include "stock/posting/stock_card_test_support.h"
#include "testing/temp_dir.h"

namespace kavlen {
namespace {

using testing::CardLine;

class CardLookupsTest : public testing::CardTest {
protected:
    void SetUp() override {
        CardTest::SetUp();
        GlobalSettings.categoriesPerGroup = true;   // KATEGORIE MS
        ItemKeyConfig.iniMaterialGroupStorage = 2;  // groups kept with the warehouse
    }
    // The settings and the loaded links are program-wide, so they are put back here; a later test
    // would otherwise inherit them.
    void TearDown() override {
        GlobalSettings.categoriesPerGroup = false;
        ItemKeyConfig.iniMaterialGroupStorage = 0;
        Ks3ParConfig.activitiesGroup = 0;
        Ks3ParConfig.discountVatKindBits = 0;
        FreePerformanceLinks();
        CardTest::TearDown();
    }
    // Changes the card if it exists and adds it if not. The lock spans the read and the store, and
    // Found is kept from that read because Store is told by it which case it has. An empty name
    // leaves the buffer's name as it is.
    void StoreCard(std::string_view item, int group, int flags, std::string_view name = {}) {
        CardFile->LockWhole();
        CardFile->ReadCard(TextToItemKey(item, ItemKeyType()));
        const bool found = CardFile->Found;
        if (!name.empty()) CardFile->Card.name.Assign(std::string(name), true);
        CardFile->Card.materialGroup = static_cast<std::uint8_t>(group);
        CardFile->Card.flags = static_cast<std::uint8_t>(flags);
        CardFile->Store(&CardFile->Card, found);
        CardFile->UnlockWhole();
    }
    std::string Key(std::string_view item) { return TextToItemKey(item, ItemKeyType()); }
};

TEST_F(CardLookupsTest, MaterialGroupComesFromTheCardWhenTheWarehouseKeepsGroups) {
    StoreCard("55", 7, 1);
    EXPECT_EQ(MaterialGroupText(Key("55"), testing::CardWarehouseCode()), "07");
    EXPECT_EQ(MaterialGroupText(Key("66"), testing::CardWarehouseCode()), "00")
        << "no card: the warehouse's group";
    // The card still holds group 7; switching the categories off alone makes the answer 0.
    GlobalSettings.categoriesPerGroup = false;
    EXPECT_EQ(CardOwnMaterialGroup(Key("55"), testing::CardWarehouseCode()), 0);
}

TEST_F(CardLookupsTest, RateDiscountNeedsTheRateAndACardThatAllowsIt) {
    // Bit 5 of the set admits rate code 5, so the code 4 used at the end gets no discount although
    // the card allows it.
    Ks3ParConfig.discountVatKindBits = 1 << 5;
    StoreCard("1", 0, 1);
    // Flags 3 contain bit 2, which excludes the card from the discount.
    StoreCard("2", 0, 1 | 2);
    DocumentRecord line = CardLine(1, 60, "1", 1, 1);
    line.vatRateCode = 5;
    EXPECT_TRUE(LineGetsRateDiscount(line));
    line.item = Key("2");
    EXPECT_FALSE(LineGetsRateDiscount(line)) << "the card is excluded";
    line.item = Key("1");
    line.vatRateCode = 4;
    EXPECT_FALSE(LineGetsRateDiscount(line));
}

TEST_F(CardLookupsTest, UnitPickListHoldsTheUnitAndTheSecondOne) {
    EXPECT_EQ(UnitPickList(3, 0)->Count(), 1);
    const auto both = UnitPickList(3, 12);
    ASSERT_EQ(both->Count(), 2);
    // The code is padded to two columns between spaces; unit 3 would begin with two spaces.
    EXPECT_EQ(both->LineAt(1).substr(0, 4), " 12 ");
    EXPECT_EQ(both->Caption, std::string("Měrná jednotka"_kam));
}

TEST_F(CardLookupsTest, SaleBelowStockPriceWarnsAndActivitiesNeverAtCost) {
    std::vector<std::string> shown;
    auto show = [&](std::string_view text) { shown.emplace_back(text); };
    // With activitiesGroup at 0 no group is exempt, so equal prices warn as well.
    BelowCostWarning(Key("1"), show, 10, 10);
    BelowCostWarning(Key("1"), show, 9, 10);
    EXPECT_EQ(shown, (std::vector<std::string>{"Prodej v pořizovací ceně !"_kam,
                                               "Prodej se ztrátou !"_kam}));
    shown.clear();
    StoreCard("1", 9, 1);
    // The item is now in the activities group: 10 against 10 stays silent and 9 against 10 still
    // warns.
    Ks3ParConfig.activitiesGroup = 9;
    BelowCostWarning(Key("1"), show, 10, 10);
    BelowCostWarning(Key("1"), show, 9, 10);
    EXPECT_EQ(shown, (std::vector<std::string>{"Prodej se ztrátou !"_kam}));
}

// The performance links (KVC10.DAT) offer their items with the names of
// the open card file's cards.
TEST_F(CardLookupsTest, PerformanceItemsAreNamedFromTheOpenCardFile) {
    StoreCard("55", 0, 1, "Podlozka");
    // A link holds the item as its text of 15 characters.
    const auto text = [this](std::string_view item) {
        return PadRight(15, ItemKeyText(Key(item))).substr(0, 15);
    };
    const std::string linked = text("55"), unknown = text("66");
    // A link line is the three-digit performance, two spaces and the item text of 15 characters.
    // Item 66 is linked here but gets no card from this test.
    testing::WriteFileBytes(HostPath(PerformanceLinkFileName()),
                            "005  " + linked + "\r\n007  " + unknown + "\r\n");
    EXPECT_EQ(PerformanceItemsLookup(0), nullptr) << "the links not loaded";
    LoadPerformanceLinks();
    const auto all = PerformanceItemsLookup(0);
    ASSERT_NE(all, nullptr);
    EXPECT_EQ(all->Count(), 2);
    const auto five = PerformanceItemsLookup(5);
    ASSERT_NE(five, nullptr);
    ASSERT_EQ(five->Count(), 1);
    EXPECT_EQ(five->LineAt(0), " " + linked + " Podlozka");
    const auto seven = PerformanceItemsLookup(7);
    ASSERT_NE(seven, nullptr);
    // The space that separates the name remains at the end of the row.
    EXPECT_EQ(seven->LineAt(0), " " + unknown + " ") << "no card: no name";
    EXPECT_EQ(PerformanceItemsLookup(9), nullptr) << "a performance without a link";
}

}  // namespace
}  // namespace kavlen
