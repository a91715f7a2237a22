/*
 * Checks the stock-item pick list from the outside: the fixture posts three cards, each test
 * builds a list over them and reads back lines, keys and counts. Line texts are compared by
 * column, so the offsets here must follow the layout of a one-character mark, a 15-character code,
 * a blank and the name. Card file, price list, program options and item index are shared state,
 * set up before the list that depends on them is constructed.
 */
#include "stock/cards/stock_item_lookup.h"

#include <gtest/gtest.h>

#include <functional>

#include "base/text/code_page.h"
#include "base/text/code_page_literal.h"
#include "core/param_files.h"
#include "core/program/program_options.h"
#include "stock/cards/stock_item_index.h"
#include "stock/posting/stock_card_test_support.h"

namespace kavlen {
namespace {

using testing::CardLine;

TEST(StockItemLookupText, TypedKeysArePaddedByTheKeyType) {
    EXPECT_EQ(StockItemSearchText("123", 1), "123" + std::string(12, '0'));
    EXPECT_EQ(StockItemSearchText("ab", 2), "AB" + std::string(13, ' '));
    // The 26 letters are cut to 20 and stay longer than 15, so no padding is added.
    EXPECT_EQ(StockItemSearchText("abcdefghijklmnopqrstuvwxyz", 2), "ABCDEFGHIJKLMNOPQRST");
    EXPECT_EQ(StockItemFilterText("šroub Žlutý"_win, true), "SROUB ZLUTY");
}

class StockItemLookupTest : public testing::CardTest {
protected:
    void SetUp() override {
        CardTest::SetUp();
        std::int32_t n = -1;
        ASSERT_TRUE(Post(CardLine(1, 10, "100", 10, 1000, "Matice M6"), n));
        ASSERT_TRUE(Post(CardLine(1, 10, "200", 4, 60, std::string("Šroub M6"_kam)), n));
        ASSERT_TRUE(Post(CardLine(1, 10, "300", 1, 5, "Podlozka"), n));
    }
    // Item 100's price-list record with price A 150 and what `fill` sets.
    static void StorePrices(const std::function<void(PriceListRecord&)>& fill) {
        ASSERT_NE(PriceListFile, nullptr);
        PriceListRecord r{};
        r.key.Assign(TextToItemKey("100", ItemKeyType()), true);
        r.prices[0] = 150.0L;
        // Runs last, so a test may override price A as well; prices it leaves alone stay zero.
        fill(r);
        PriceListFile->InsertOrUpdate(&r);
    }
    static std::string Line(TLookupSklPol& list, int n) {
        std::string line;
        list.GetText(n, line);
        return line;
    }
};

TEST_F(StockItemLookupTest, ListsTheCardsWithPriceAndBalanceAndFindsTypedNumbers) {
    TLookupSklPol list(0, 10);
    ASSERT_EQ(list.Count(), 3);
    const std::string first = Line(list, 0);
    EXPECT_EQ(first[0], ' ');
    EXPECT_EQ(first.substr(1 + 15 + 1, 9), "Matice M6");
    EXPECT_NE(first.find("     100.00     10.00"), std::string::npos) << first;
    list.Locate("200");
    EXPECT_EQ(list.Current, 1);
    list.Locate("250");  // not a card: the next one
    EXPECT_EQ(list.Current, 2);
    std::string key;
    list.GetKeyText(2, key);
    // The key text comes back in the screen's code page, so it is converted to the file's before
    // both sides are compared as stored keys.
    EXPECT_EQ(TextToItemKey(ScreenToFile(key), ItemKeyType()), TextToItemKey("300", ItemKeyType()));
}

TEST_F(StockItemLookupTest, TheFilterIgnoresCaseAndAccentsAndAnEmptyResultStaysEmpty) {
    TLookupSklPol list(0, 10);
    list.ApplyFilter("sroub");
    ASSERT_EQ(list.Count(), 1);
    EXPECT_EQ(list.ItemOfLine(0), TextToItemKey("200", ItemKeyType()));
    list.ApplyFilter("nic takoveho");
    EXPECT_EQ(list.Count(), 0);
    // An empty text does not reload the three cards; the count stays at the 0 left by the filter
    // before.
    list.ApplyFilter("");
    EXPECT_EQ(list.Count(), 0);
}

TEST_F(StockItemLookupTest, AFilterOverFilteredLinesNarrowsThemByTheirShownNames) {
    TLookupSklPol list(0, 10);
    list.ApplyFilter("m6");
    ASSERT_EQ(list.Count(), 2);
    // The second filter must work on the two lines kept in memory. Its text is in another code
    // page than the stored name, so they match only after both are folded to plain capitals.
    ASSERT_TRUE(list.InMemory);
    list.ApplyFilter("ŠROUB"_win);  // typed in the screen's code page
    ASSERT_EQ(list.Count(), 1);
    EXPECT_EQ(list.ItemOfLine(0), TextToItemKey("200", ItemKeyType()));
    EXPECT_EQ(Line(list, 0).substr(1 + 15 + 1, 8), std::string("Šroub M6"_kam));
}

TEST_F(StockItemLookupTest, APromotedItemShowsItsPromotionPriceAndMark) {
    StorePrices([](PriceListRecord& r) {
        r.prices[3] = 88.0L;
        r.promotion = 2;
        r.promotionStart = 100;
        r.promotionEnd = 200;
    });
    // 150 lies inside the promotion's 100 to 200, while 201 below is the first value past its end.
    // The mark is the last character of the line, blank outside the promotion.
    TLookupSklPol during(150, 10);
    const std::string line = Line(during, 0);
    EXPECT_NE(line.find("      88.00"), std::string::npos) << line;
    EXPECT_EQ(line.back(), '\x1E');
    TLookupSklPol after(201, 10);
    EXPECT_EQ(Line(after, 0).back(), ' ');
}

// With sale prices listed, the price is that of the level the receipt
// settings name; an unset level lists price A.
TEST_F(StockItemLookupTest, TheSalePriceColumnShowsTheConfiguredLevel) {
    StorePrices([](PriceListRecord& r) { r.prices[2] = 120.0L; });
    SetProgramOption(kOptPickListSalesPrices, 1);
    const std::int16_t saved = ParamRecord().priceLevel;
    // Levels count from one: level 3 shows prices[2], 120.00.
    for (const auto& [level, shown] : {std::pair{3, "     120.00"}, {0, "     150.00"}}) {
        ParamRecord().priceLevel = static_cast<std::int16_t>(level);
        TLookupSklPol list(0, 10);
        const std::string line = Line(list, 0);
        EXPECT_NE(line.find(std::string(shown) + "     10.00"), std::string::npos)
            << "level " << level << ": " << line;
    }
    // The settings are program-wide and would leak into later tests. The loop uses EXPECT, which
    // does not return on failure, so this point is still reached.
    ParamRecord().priceLevel = saved;
    SetProgramOption(kOptPickListSalesPrices, 0);
}

TEST_F(StockItemLookupTest, APickFromTheAllWarehouseIndexNamesItsWarehouse) {
    // Must come before the list is built, which reads the all-warehouse index for type 88 only
    // when it is open.
    OpenStockItemIndex(false);  // built from the cards
    ASSERT_NE(ItemIndex, nullptr);
    TLookupSklPol list(0, 88);
    ASSERT_TRUE(list.AllWarehouses);
    ASSERT_EQ(list.Count(), 3);
    // Cleared so that a value left by an earlier pick cannot satisfy the check.
    LookupChosenWarehouse = 0;
    std::int32_t index = 1;
    list.AfterSelect(index);
    EXPECT_EQ(LookupChosenWarehouse, testing::kCardWarehouse);
    EXPECT_NE(Line(list, 1).find("01/001 "), std::string::npos) << Line(list, 1);
}

}  // namespace
}  // namespace kavlen
