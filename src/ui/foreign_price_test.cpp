/*
 * Checks the rate line, the conversion to crowns and the list of price levels. EnterForeignPrice
 * blocks while its dialog runs, so each test first registers an answer with AnswerWith and then
 * makes the call. The exchange rate and the level count are globals, which the fixture puts back
 * after each test.
 */
#include "ui/foreign_price.h"

#include <gtest/gtest.h>

#include <QTest>

#include "base/exchange_rate.h"
#include "base/files/program_values.h"
#include "base/text/code_page_literal.h"
#include "ui/dialogs/choice_controls.h"
#include "ui/screen/ui_test_support.h"

namespace kavlen {
namespace {

using testing::OnNextModal;
using testing::TypeScreenText;

class ForeignPrice : public ::testing::Test {
protected:
    void TearDown() override {
        CurrentExchangeRate = ExchangeRate{ShortString<15>("EUR"), 1, Real48()};
        SalesPriceLevelCount = 1;
    }
    // Types the price into the dialog and confirms it (or presses Esc).
    static void AnswerWith(std::string_view typed, bool ok, std::string* rateLine = nullptr) {
        // The handler runs later, when the dialog is up, so it holds its own copy of the text. The
        // string behind rateLine must still exist then.
        OnNextModal([typed = std::string(typed), ok, rateLine](QWidget* modal) {
            auto* dialog = static_cast<TKursKoruny*>(modal);
            if (rateLine) *rateLine = QStringToScreen(dialog->T->text());
            TInpStr* field = dialog->InpStr1;
            // Selecting the old content makes the typed text replace it.
            field->selectAll();
            TypeScreenText(field, typed);
            QTest::keyClick(field, ok ? Qt::Key_Return : Qt::Key_Escape);
            if (ok) QTest::keyClick(dialog->OKButton, Qt::Key_Return);
        });
    }
};

TEST_F(ForeignPrice, TypedPriceBecomesCrowns) {
    CurrentExchangeRate = ExchangeRate{ShortString<15>("EUR"), 1, Real48(25.5)};
    std::string line;
    AnswerWith("10", true, &line);
    Real48 price;
    EXPECT_TRUE(EnterForeignPrice(price));
    EXPECT_EQ(line, "Kurs: 25.5 Kč / 1 EUR"_win);
    EXPECT_DOUBLE_EQ(price.ToDouble(), 255.0);
}

TEST_F(ForeignPrice, RateForManyUnitsIsDivided) {
    // The rate is for 100 units: 1000 * 18.5 / 100 = 185.
    CurrentExchangeRate = ExchangeRate{ShortString<15>("JPY"), 100, Real48(18.5)};
    AnswerWith("1000", true);
    Real48 price;
    EXPECT_TRUE(EnterForeignPrice(price));
    EXPECT_DOUBLE_EQ(price.ToDouble(), 185.0);
}

TEST_F(ForeignPrice, CancelLeavesThePrice) {
    CurrentExchangeRate = ExchangeRate{ShortString<15>("EUR"), 1, Real48(25.5)};
    AnswerWith("10", false);
    // The starting price differs from both the typed 10 and its 255 crowns, so any change to it
    // would show.
    Real48 price(3.5);
    EXPECT_FALSE(EnterForeignPrice(price));
    EXPECT_DOUBLE_EQ(price.ToDouble(), 3.5);
}

TEST_F(ForeignPrice, PriceLevelItems) {
    SalesPriceLevelCount = 3;
    std::uint16_t mask = 0;
    std::string list;
    PriceKindItems(mask, true, list);
    // Three levels set the three lowest bits, 1 + 2 + 4 = 7; the fourth item, the calculated
    // price, has no bit.
    EXPECT_EQ(mask, 7);
    EXPECT_EQ(list, "Cena A;Cena B;Cena C;Kalkulační"_kam);
    QWidget form;
    TRadioButtons radio(&form);
    radio.SetItemList(list);
    EXPECT_EQ(radio.Count(), 4);
    PriceKindItems(mask, false, list);
    // Each price item brings its own ";", so the list ends in one when no calculated item follows.
    EXPECT_EQ(list, "Cena A;Cena B;Cena C;");
}

}  // namespace
}  // namespace kavlen
