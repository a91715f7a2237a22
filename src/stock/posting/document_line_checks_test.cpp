/*
 * Runs the line checks on small hand-made lines and cards, and compares the answer together with
 * the exact box or message that goes with it. Most checks are tabled. Where boxes count, each pass
 * opens its own MessageBoxScript, so a box belongs to the row that raised it. Tests that depend on
 * a month's movements first post lines through the card fixture, then check against the cards
 * those postings left.
 */
#include "stock/posting/document_line_checks.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/messages/message_box_script.h"
#include "base/text/code_page_literal.h"
#include "stock/posting/stock_card_test_support.h"

namespace kavlen {
namespace {

using testing::CardLine;

class DocumentLineChecksTest : public testing::CardTest {
protected:
    // The settings outlive a single test, so a zero price allowed in one would let other tests
    // accept prices they expect to be refused.
    void TearDown() override {
        GlobalSettings.zeroSalesPriceAllowed = false;
        testing::CardTest::TearDown();
    }
};

// The refusal texts of the field checks (empty: accepted without a box).
TEST_F(DocumentLineChecksTest, FieldRulesRefuseWithTheirBoxes) {
    // An empty `box` demands that no box appears, whatever the answer: coefficient 0 is refused
    // without one.
    struct Case {
        const char* name;
        std::function<bool()> check;
        bool accepted;
        std::string box;
    };
    // The price is written onto the record itself, so the check sees exactly the tabled number
    // whatever CardLine derives from its arguments.
    const auto priced = [](int type, double price) {
        DocumentRecord r = CardLine(1, type, "1", 1, price);
        r.unitPrice = price;
        return r;
    };
    const auto quantity = [](double q) {
        DocumentRecord r = CardLine(1, 98, "1", q, 0);
        r.quantity = q;
        return r;
    };
    // Shared by the three discount rows, which capture it by reference: the check takes a line it
    // may write to, and the rows look only at the answer and the box.
    DocumentRecord discounted = CardLine(1, 50, "1", 1, 1);
    const std::string priceBox("Cena musí být větší jak nula!"_win);
    // Limits are tried on both sides: discount 99.99 passes and 100 fails, quantity 9999.99 passes
    // and 10000 fails. The card count is the number already in the file, so 32766 leaves room for
    // one more and 32767 for none.
    const Case cases[] = {
        {"type 1 at price 0", [&] { return CheckLineUnitPrice(priced(1, 0)); }, true, ""},
        {"type 50 at price 0", [&] { return CheckLineUnitPrice(priced(50, 0)); }, false, priceBox},
        {"type 50 at a negative price", [&] { return CheckLineUnitPrice(priced(50, -1)); }, false,
         priceBox},
        {"sale price 0", [&] { return CheckLineSalePrice(0); }, false, priceBox},
        {"discount 99.99", [&] { return CheckLineDiscount(discounted, 99.99, false); }, true, ""},
        {"discount 100", [&] { return CheckLineDiscount(discounted, 100, false); }, false,
         std::string("Příliž velká sleva!!!"_win)},
        {"coefficient 0", [&] { return CheckLineDiscount(discounted, 0, true); }, false, ""},
        {"98 with a second unit and 0", [&] { return CheckLineQuantity(quantity(0), true); }, false,
         std::string("Množství nutno vyplnit!"_win)},
        {"98 without a second unit and 5", [&] { return CheckLineQuantity(quantity(5), false); },
         false, std::string("Nutno zadat nulu!"_win)},
        {"98 with a second unit and 10000",
         [&] { return CheckLineQuantity(quantity(10000), true); }, false,
         std::string("Množství smí být max. 9999.99!"_win)},
        {"98 with a second unit and 9999.99",
         [&] { return CheckLineQuantity(quantity(9999.99), true); }, true, ""},
        {"type 50 with quantity 0",
         [&] { return CheckLineQuantity(CardLine(1, 60, "1", 0, 0), false); }, false,
         std::string("Množství nutno vyplnit!"_win)},
        {"type 2 with quantity 0",
         [&] { return CheckLineQuantity(CardLine(1, 2, "1", 0, 0), false); }, true, ""},
        {"the 32,767th card", [&] { return CheckRoomForNewCard(32766); }, true, ""},
        {"the 32,768th card", [&] { return CheckRoomForNewCard(32767); }, false,
         std::string("Sklad smí mít max. 32767 položek"_win)},
    };
    // The lambdas run here and not when the table is built, so the settings in force during this
    // loop decide the outcomes.
    for (const Case& c : cases) {
        MessageBoxScript script;
        EXPECT_EQ(c.check(), c.accepted) << c.name;
        if (c.box.empty()) {
            EXPECT_TRUE(script.Boxes().empty()) << c.name;
        } else {
            // Stops the test when the count is wrong, since the next line reads the first box.
            ASSERT_EQ(script.Boxes().size(), 1u) << c.name;
            EXPECT_EQ(script.Boxes()[0].text, c.box) << c.name;
        }
    }
    // Switched on only after the loop, whose rows expect a zero price to be refused. The same two
    // zero prices now pass.
    GlobalSettings.zeroSalesPriceAllowed = true;
    EXPECT_TRUE(CheckLineUnitPrice(priced(50, 0)));
    EXPECT_TRUE(CheckLineSalePrice(0));
}

// With an average of 100 the silent band runs from 50 to 150, both ends included: 150 and 50 pass,
// 151 and 49.99 warn.
TEST_F(DocumentLineChecksTest, DeviationWarnsBeyondFiftyPerCentOnly) {
    EXPECT_FALSE(PriceDeviatesFromAverage(100, 150));
    EXPECT_TRUE(PriceDeviatesFromAverage(100, 151));
    EXPECT_FALSE(PriceDeviatesFromAverage(100, 50));
    EXPECT_TRUE(PriceDeviatesFromAverage(100, 49.99));
    EXPECT_FALSE(PriceDeviatesFromAverage(0, 1000)) << "no average, no warning";
    MessageBoxScript script;
    // Cancel is the answer worth scripting: the warning returns nothing, so the caller goes on
    // just as after OK.
    script.Answer(kResultCancel);
    WarnPriceDeviation(100, 100, 151);
    WarnPriceDeviation(0, 100, 151);  // no stored average: no box
    // Two calls, one box: the second has a stored average of 0, and the copy's average of 100 does
    // not stand in for it.
    ASSERT_EQ(script.Boxes().size(), 1u);
    EXPECT_EQ(script.Boxes()[0].text,
              std::string("Zadaná cena se liší od skladové o více jak 50 procent."_win));
}

TEST_F(DocumentLineChecksTest, CardBalanceDifferenceAndPrice) {
    StockCardRecord card{};
    card.flags = 1;
    card.averagePrice = 40;
    // `said` holds the texts sent to the dialog's message line, `boxes` the number of error boxes.
    // A warning fills the first and still accepts; a refusal counts in the second.
    struct Case {
        double quantity, value, price;
        int type;
        bool accepted;
        std::vector<std::string> said;
        std::size_t boxes;
    };
    // Message-line texts are compared in their stored form (_kam), box texts as _win.
    const std::string diff("Zůstavá velká diference !"_kam);
    // With no pieces left on a type 10 line, a value of 5.00 is reported and 3.00 is not. A
    // balance of -1 refuses type 50 but only draws a message for type 4. The last row has a
    // positive quantity, so its refusal comes from the negative value and price.
    const Case cases[] = {
        {0, 5.00, 40, 10, true, {diff}, 0},
        {0, 3.00, 40, 10, true, {}, 0},
        {0, 5.00, 40, 50, true, {}, 0},  // issues never warn about the difference
        {-1, -40, 40, 50, false, {}, 1},
        {-1, -40, 40, 4, true, {std::string("Vznikne záporný zůstatek!"_kam)}, 0},
        {1, -5, -5, 10, false, {}, 1},
    };
    // One card serves all rows, so each pass overwrites the three fields that vary.
    for (const Case& c : cases) {
        card.balanceQuantity = c.quantity;
        card.balanceValue = c.value;
        card.averagePrice = c.price;
        std::vector<std::string> said;
        MessageBoxScript script;
        EXPECT_EQ(CheckCardBalance(*CardFile, card, c.type, {},
                                   [&](std::string_view t) { said.emplace_back(t); }),
                  c.accepted)
            << c.quantity << " " << c.value;
        EXPECT_EQ(said, c.said) << c.quantity << " " << c.value;
        EXPECT_EQ(script.Boxes().size(), c.boxes) << c.quantity << " " << c.value;
    }
    // The receiving side's prefix heads the box.
    card.balanceQuantity = -1;
    // The card still has the last row's value and price of -5; only the quantity is new. Prefix
    // and refusal share one box, parted by a carriage return.
    MessageBoxScript script;
    EXPECT_FALSE(CheckCardBalance(*CardFile, card, 40, "Přijímající sklad"_kam, {}));
    EXPECT_EQ(script.Boxes()[0].text,
              std::string("Přijímající sklad\rZůstatek nesmí být záporný!"_win));
}

TEST_F(DocumentLineChecksTest, ASecondOpeningStateOfTheMonthIsRefused) {
    std::int32_t n = -1;
    // This type 2 line is the card's first movement, which is the state the refusal below depends
    // on.
    ASSERT_TRUE(Post(CardLine(1, 2, "3", 4, 40), n));
    const StockCardRecord card = Card("3");
    // The same card is tried three ways: another type passes, type 2 passes when the card counts
    // as not found, and only type 2 on a found card is refused.
    EXPECT_TRUE(CheckOpeningLine(CardLine(2, 10, "3", 1, 1), card, true));
    EXPECT_TRUE(CheckOpeningLine(CardLine(2, 2, "3", 1, 1), card, false)) << "a new card";
    MessageBoxScript script;
    EXPECT_FALSE(CheckOpeningLine(CardLine(2, 2, "3", 1, 1), card, true));
    EXPECT_EQ(script.Boxes()[0].text, std::string("Počáteční stav již nastaven!"_win));
}

}  // namespace
}  // namespace kavlen

namespace kavlen {
namespace {

// A card kept in pieces (1) with cartons (3) of 12: a line entered in cartons
// moves 12 pieces per carton; entered in pieces, one; the stock quantity is
// what the card's balance takes.
TEST_F(DocumentLineChecksTest, LinesInTheSecondUnitCarryTheCardsUnitAndCoefficient) {
    StockCardRecord card{};
    card.unit = 1;
    card.secondUnit = 3;
    card.coefficient = 12.0L;
    // Keeps the coefficient of 12 and loses only the second unit, which shows that the unit and
    // not the coefficient decides.
    StockCardRecord single = card;
    single.secondUnit = 0;
    // `packed` is expected in plotOrCategory (offset 44) and `discount` in offset 112, the two
    // places where unit and coefficient are kept.
    struct Case {
        int type;
        int entered;
        const StockCardRecord* card;
        int unit;
        std::int32_t packed;
        std::int16_t discount;
        double stockQuantity;  // of 2 entered
    };
    // A sale in cartons packs the card's own unit: 1 × 1000000 + 12 × 100 = 1001200, while the
    // entered unit 3 stays in `unit`. Entered in pieces the coefficient is 1, giving 1000000 + 100
    // = 1000100.
    const Case cases[] = {
        {61, 3, &card, 3, 1001200, 0, 24},  // a sale: unit × 1000000 + coefficient in hundredths
        {61, 1, &card, 1, 1000100, 0, 2},
        {61, 3, &single, 1, 0, 0, 2},  // no second unit: the card's unit
        {10, 3, &card, 3, 1, 12, 24},  // a received invoice: the unit in 44, the coefficient in 112
        {10, 1, &card, 1, 1, 1, 2},
        {60, 3, &card, 1, 0, 0, 2},  // not invoiced
    };
    for (const Case& c : cases) {
        DocumentRecord line = testing::CardLine(1, c.type, "100", 2, 0);
        // Both fields start at zero, so whatever is found in them afterwards was put there by
        // StoreLineUnits.
        line.plotOrCategory = 0;
        line.discount = 0;
        StoreLineUnits(line, 1, c.entered, *c.card);
        // The unary plus hands the macro a plain promoted value instead of the record's field.
        EXPECT_EQ(+line.unit, c.unit) << c.type << "/" << c.entered;
        EXPECT_EQ(+line.plotOrCategory, c.packed) << c.type << "/" << c.entered;
        EXPECT_EQ(+line.discount, c.discount) << c.type << "/" << c.entered;
        // Reads the stored units back: 2 cartons with coefficient 12 must come out as 24 pieces.
        EXPECT_DOUBLE_EQ(static_cast<double>(LineStockQuantity(line)), c.stockQuantity)
            << c.type << "/" << c.entered;
    }
}

}  // namespace
}  // namespace kavlen

namespace kavlen {
namespace {

TEST_F(DocumentLineChecksTest, ANewLineMeetsTheMovementsOfItsCard) {
    testing::UseMovementTypes({{2, 0}, {6, 0}, {10, 1}, {43, 0}, {60, 0}, {83, 0}, {96, 0}});
    std::int32_t n = -1;
    ASSERT_TRUE(Post(CardLine(1, 10, "1", 5, 50), n));  // 1: a balance of 5
    // Needed for item 3 alone: 2 received and 3 issued leave -1, which the posting would otherwise
    // refuse. It is off again before the remaining lines.
    GlobalSettings.issueBelowZero = true;
    ASSERT_TRUE(Post(CardLine(3, 10, "3", 2, 20), n));  // 3: a balance of -1
    ASSERT_TRUE(Post(CardLine(4, 60, "3", 3, 30), n));
    GlobalSettings.issueBelowZero = false;
    ASSERT_TRUE(Post(CardLine(5, 6, "4", 1, 10), n));   // 4: revalued this month
    ASSERT_TRUE(Post(CardLine(6, 10, "5", 2, 20), n));  // 5: nothing left
    ASSERT_TRUE(Post(CardLine(7, 60, "5", 2, 20), n));
    struct Case {
        int type;
        const char* item;
        std::string refusal;  // empty: accepted
    };
    // Types 43, 83 and 6 each appear with an item that refuses them and one that accepts them, so
    // neither answer can come from the type alone.
    const Case cases[] = {
        {43, "1", "Nelze provést, položka již existuje!!!"_win},
        {43, "9", ""},  // no card yet
        {83, "3", "Nelze provést, položka nemá kladný zůstatek!!!"_win},
        {83, "1", ""},
        {6, "4", "DP 06 byl již pro tuto položku pořízen!"_win},
        {6, "1", ""},
    };
    for (const Case& c : cases) {
        // CheckLineOnCard looks at the card file's buffer, so the item must be read first; Found
        // belongs to the same read and is false for item 9.
        CardFile->ReadCard(TextToItemKey(c.item, ItemKeyType()));
        MessageBoxScript script;
        EXPECT_EQ(
            CheckLineOnCard(CardLine(9, c.type, c.item, 1, 1), *CardFile, CardFile->Found, true),
            c.refusal.empty())
            << c.type << " " << c.item;
        if (!c.refusal.empty()) {
            ASSERT_EQ(script.Boxes().size(), 1u) << c.type << " " << c.item;
            EXPECT_EQ(script.Boxes()[0].text, c.refusal);
        }
    }
    // One script covers both cancellations: a single box in total shows that the accepted one,
    // item 5 with nothing left, stayed silent.
    MessageBoxScript script;
    EXPECT_TRUE(CheckItemCancellation(CardLine(9, 96, "5", 0, 0), Card("5")));
    EXPECT_FALSE(CheckItemCancellation(CardLine(9, 96, "1", 0, 0), Card("1")));
    ASSERT_EQ(script.Boxes().size(), 1u);
    EXPECT_NE(script.Boxes()[0].text.find("nemá nulový zůstatek"_win.str()), std::string::npos);
}

}  // namespace
}  // namespace kavlen
