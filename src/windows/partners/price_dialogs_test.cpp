// The price calculator's arithmetic, the sale-price editor's levels and
// FillLinePrice's order: a single offered price, the customer's own price.

#include "windows/partners/price_dialogs.h"

#include <gtest/gtest.h>

#include <QLabel>
#include <QPushButton>
#include <filesystem>

#include "codelists/own_lists/warehouses.h"
#include "core/param_sections.h"
#include "core/program/core_test_fixture.h"
#include "core/program/site_switches.h"
#include "core/program/vat_rates.h"
#include "partners/prices/customer_prices.h"
#include "partners/prices/price_list.h"
#include "stock/posting/stock_card_test_support.h"
#include "windows/partners/line_prices.h"

namespace kavlen {
namespace {

// Both cases put a 25 percent margin on a stock price of 100. When withVat is set, 125 is expected
// as the price including VAT and the net price is derived from it; otherwise 125 is the net price
// and VAT is added on top.
TEST(PriceCalculation, MarginOnAStockPriceWithAndWithoutVat) {
    struct Case {
        bool withVat;
        double withVatPrice, withoutVatPrice;
    } cases[] = {
        {true, RoundReal(1, 125.0), RemoveVat(125.0, 21)},
        {false, RoundReal(3, AddVat(125.0, 21)), RoundReal(3, 125.0)},
    };
    for (const Case& c : cases) {
        PriceCalculation calc(c.withVat, 100, 0, 21);
        EXPECT_DOUBLE_EQ(calc.Data.margin.ToDouble(), 0) << "no price, no margin";
        calc.Data.margin = 25;
        calc.MarginEntered();
        // The expected value also goes through Real48, because the fields hold that type and a
        // plain double could differ in its last bits.
        EXPECT_DOUBLE_EQ(calc.Data.withVat.ToDouble(), Real48(c.withVatPrice).ToDouble())
            << c.withVat;
        EXPECT_DOUBLE_EQ(calc.Data.withoutVat.ToDouble(), Real48(c.withoutVatPrice).ToDouble())
            << c.withVat;
        EXPECT_DOUBLE_EQ(calc.Result(), c.withVat ? calc.Data.withVat.ToDouble()
                                                  : calc.Data.withoutVat.ToDouble());
    }
    // A zero stock price never divides; a price below 0.009 counts as none.
    PriceCalculation zero(false, 0, 50, 21);
    zero.WithoutVatEntered();
    EXPECT_DOUBLE_EQ(zero.Data.margin.ToDouble(), 0);
    PriceCalculation tiny(false, 100, 0.005, 21);
    EXPECT_DOUBLE_EQ(tiny.Data.margin.ToDouble(), 0);
}

// The number of price levels is a global setting, so it goes back to 5 after each test; otherwise
// the two-level setting would carry over into later tests.
class PriceEditorTest : public ::testing::Test {
protected:
    void TearDown() override { Ks3ParConfig.salesPriceLevels = 5; }
};

TEST_F(PriceEditorTest, TwoLevelsShowAAndBOnlyAndAZeroStockPriceHidesTheCalculation) {
    Ks3ParConfig.salesPriceLevels = 2;
    TProCenyEdi editor(nullptr, 0, 0, 0);
    // Three of the five levels are hidden here, which takes 72 off the height, or 24 for each
    // level.
    EXPECT_EQ(editor.height(), editor.BaseHeight - 72);
    // The dialog is never shown, so isVisible() would be false for every child; isVisibleTo()
    // tells whether the child would appear once the editor is shown.
    EXPECT_TRUE(editor.Ceny[1]->MyLabel()->isVisibleTo(&editor));
    EXPECT_FALSE(editor.Ceny[2]->MyLabel()->isVisibleTo(&editor));
    EXPECT_FALSE(editor.Marze[4]->isVisibleTo(&editor));
    EXPECT_FALSE(editor.Vypocet->isVisibleTo(&editor));
    std::array<Real48, 5> prices{};
    prices[0] = 120;
    editor.SetData(&prices, sizeof prices);
    // With a stock price of zero there is nothing to divide by, so the markup stays at 0.00
    // although price A is 120. The second editor below gets the same prices over a stock price of
    // 100 and shows 20.00.
    EXPECT_EQ(editor.Marze[0]->text().trimmed(), QStringLiteral("0.00"));

    TProCenyEdi priced(nullptr, 0, 0, 100);
    EXPECT_TRUE(priced.Vypocet->isVisibleTo(&priced));
    priced.SetData(&prices, sizeof prices);
    EXPECT_EQ(priced.Marze[0]->text().trimmed(), QStringLiteral("20.00"));

    TEdiMarze markups(nullptr);
    EXPECT_EQ(markups.height(), markups.BaseHeight - 72);
    int percents = 0;
    // The dialog has no member for its percent signs, so they are found by their text among the
    // child labels.
    for (QLabel* label : markups.findChildren<QLabel*>())
        if (label->text() == QStringLiteral("%") && label->isVisibleTo(&markups)) ++percents;
    EXPECT_EQ(percents, 2) << "the erased levels lose their % too";
}

class LinePriceTest : public testing::CoreTest {
protected:
    void SetUp() override {
        CoreTest::SetUp();
        std::filesystem::create_directories(drives.File("FIRMA"));
        Ks3ParConfig.salesPriceLevels = 5;
        list.Record.prices[0] = 10;
        list.Record.prices[1] = 12.5;
        // The global points at a member of the fixture, so TearDown must clear it before the
        // fixture is destroyed. The prices are set directly in the record: A is 10 and B is 12.5.
        PriceListFile = &list;
        dialog = std::make_unique<TEditDialog>(nullptr, sizeof(Real48));
        field = new TInpStr(dialog.get());
        field->SetTypItem(ioReal);
        field->SetSizeInChars(12);
        field->SetRealDP(2);
        dialog->EnsureBuilt();
        OpenCustomerPriceList();
    }
    void TearDown() override {
        CloseCustomerPriceList();
        PriceListFile = nullptr;
        dialog.reset();
        CoreTest::TearDown();
    }
    // Reads the price back through the field's own GetData, so the tests check what the dialog
    // would hand over and not just what FillLinePrice returns.
    double Shown() {
        Real48 v;
        field->GetData(reinterpret_cast<std::uint8_t*>(&v));
        return v.ToDouble();
    }
    std::string item = TextToItemKey("100", ItemKeyType());
    testing::MappedDrives drives;
    TPriceList list;
    std::unique_ptr<TEditDialog> dialog;
    TInpStr* field = nullptr;
};

TEST_F(LinePriceTest, ASingleOfferedPriceThenTheCustomersPriceWins) {
    list.Found = true;
    auto picks = std::make_unique<TLookupColl>(37, 1, 11);
    picks->AtInsert(0, new std::string("     12.500 včetně DPH"));
    field->SetLookupColl(std::move(picks));
    int level = 0;
    EXPECT_TRUE(FillLinePrice(*dialog, 1, 5, item, level, 1001));
    EXPECT_DOUBLE_EQ(Shown(), 12.5) << "taken without showing the list";
    // 12.5 is price B of the list, so the level must be the one the list itself gives for that
    // price.
    EXPECT_EQ(level, list.LevelOfPrice(12.5));

    // The key repeats the 5, 1001 and item passed to FillLinePrice, so the record applies to this
    // line. The single offer of 12.5 is still attached to the field, which shows that the
    // customer's 9.75 takes precedence over it.
    CustomerPriceRecord r{};
    r.key.Assign(CustomerPriceRecordKey(5, 1001, item, '0'), true);
    r.price = 9.75;
    StoreCustomerPrice(*CustomerPriceFile, r);
    EXPECT_TRUE(FillLinePrice(*dialog, 1, 5, item, level, 1001));
    EXPECT_DOUBLE_EQ(Shown(), 9.75);
    EXPECT_EQ(level, 1);
    EXPECT_DOUBLE_EQ(list.Record.prices[0].ToDouble(), 9.75)
        << "the customer price stands in for price A";
}

// The level starts at 0, which is neither expected result: -1 when no price is found, and 1 once
// the customer price of 7 is stored.
TEST_F(LinePriceTest, AnItemOutsideThePriceListTakesOnlyACustomerPrice) {
    list.Found = false;
    int level = 0;
    EXPECT_FALSE(FillLinePrice(*dialog, 1, 5, item, level, 1001));
    EXPECT_EQ(level, -1);
    CustomerPriceRecord r{};
    r.key.Assign(CustomerPriceRecordKey(5, 1001, item, '0'), true);
    r.price = 7;
    StoreCustomerPrice(*CustomerPriceFile, r);
    EXPECT_TRUE(FillLinePrice(*dialog, 1, 5, item, level, 1001));
    EXPECT_DOUBLE_EQ(Shown(), 7);
    EXPECT_EQ(level, 1);
}

// Site 392 keeps every customer price under the first warehouse, and site
// 204 prices every warehouse's lines from the first one's: a line of the
// second warehouse finds the price stored for the first.
TEST_F(LinePriceTest, UnderTheFirstWarehouseSwitchesALineFindsTheFirstWarehousesPrice) {
    testing::UseWarehouses({{"01/001", 0}, {"01/002", 0}});
    list.Found = false;
    CustomerPriceRecord r{};
    r.key.Assign(CustomerPriceRecordKey(5, 1001, item, '0'), true);
    r.price = 8;
    StoreCustomerPrice(*CustomerPriceFile, r);
    int level = 0;
    // With both switches off, the line of 1002 must not find the price stored under 1001; without
    // this check the loop below would prove nothing.
    EXPECT_FALSE(FillLinePrice(*dialog, 1, 5, item, level, 1002));
    // The switches are turned on one at a time and off again, so each must be enough by itself and
    // neither stays set for later tests.
    for (bool* firstWarehouse : {&SiteSwitches.recipeProduction, &CustomerPricesOfFirstWarehouse}) {
        *firstWarehouse = true;
        EXPECT_TRUE(FillLinePrice(*dialog, 1, 5, item, level, 1002));
        EXPECT_DOUBLE_EQ(Shown(), 8);
        *firstWarehouse = false;
    }
    FreeWarehouseList();
}

}  // namespace
}  // namespace kavlen
