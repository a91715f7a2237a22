#include "stock/cards/card_lookups.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/text/code_page_literal.h"
#include "core/param_sections.h"
#include "core/program_ini.h"
#include "stock/posting/stock_card_test_support.h"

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
    void TearDown() override {
        GlobalSettings.categoriesPerGroup = false;
        ItemKeyConfig.iniMaterialGroupStorage = 0;
        Ks3ParConfig.activitiesGroup = 0;
        Ks3ParConfig.discountVatKindBits = 0;
        CardTest::TearDown();
    }
    void StoreCard(std::string_view item, int group, int flags) {
        CardFile->LockWhole();
        CardFile->ReadCard(TextToItemKey(item, ItemKeyType()));
        const bool found = CardFile->Found;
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
    GlobalSettings.categoriesPerGroup = false;
    EXPECT_EQ(CardOwnMaterialGroup(Key("55"), testing::CardWarehouseCode()), 0);
}

TEST_F(CardLookupsTest, RateDiscountNeedsTheRateAndACardThatAllowsIt) {
    Ks3ParConfig.discountVatKindBits = 1 << 5;
    StoreCard("1", 0, 1);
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
    EXPECT_EQ(both->LineAt(1).substr(0, 4), " 12 ");
    EXPECT_EQ(both->Caption, std::string("Měrná jednotka"_kam));
}

TEST_F(CardLookupsTest, SaleBelowStockPriceWarnsAndActivitiesNeverAtCost) {
    std::vector<std::string> shown;
    auto show = [&](std::string_view text) { shown.emplace_back(text); };
    BelowCostWarning(Key("1"), show, 10, 10);
    BelowCostWarning(Key("1"), show, 9, 10);
    EXPECT_EQ(shown, (std::vector<std::string>{"Prodej v pořizovací ceně !"_kam,
                                               "Prodej se ztrátou !"_kam}));
    shown.clear();
    StoreCard("1", 9, 1);
    Ks3ParConfig.activitiesGroup = 9;
    BelowCostWarning(Key("1"), show, 10, 10);
    BelowCostWarning(Key("1"), show, 9, 10);
    EXPECT_EQ(shown, (std::vector<std::string>{"Prodej se ztrátou !"_kam}));
}

}  // namespace
}  // namespace kavlen
