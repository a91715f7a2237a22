/*
 * Checks the arithmetic first through ComputeLinePriceValue with a fixed 21 % rate, then the same
 * sums through the real dialog driven by simulated keys and clicks. The expected 275.48 appears in
 * both tests, which ties the looked-up VAT rate to the fixed one.
 */
#include "windows/stock/documents/line_price_computation.h"

#include <gtest/gtest.h>

#include "base/messages/message_box_script.h"
#include "base/text/code_page_literal.h"

#include <QPushButton>
#include <QRadioButton>
#include <QTest>

#include "core/program/vat_rates.h"
#include "core/program/working_period.h"
#include "ui/dialogs/choice_controls.h"
#include "ui/dialogs/input_field.h"
#include "ui/screen/ui_test_support.h"

namespace kavlen {
namespace {

TEST(LinePriceComputation, PricesWithoutVatFromAUnitPriceOrATotal) {
    struct Case {
        int mode;
        double entered;
        bool withVat;
        double quantity, price;
    };
    const Case cases[] = {
        {1, 121.00, true, 0, 100.00},  // mode 1 always includes VAT
        {2, 1000.00, false, 3, 333.33},
        {2, 1000.00, true, 3, 275.48},  // round2(333.33 / 121 × 100)
        {2, -60.00, false, 4, -15.00},
    };
    for (const Case& c : cases) {
        // Starting from -1 shows that the function itself wrote the result.
        double price = -1;
        ASSERT_TRUE(ComputeLinePriceValue(c.mode, c.entered, c.withVat, 21, c.quantity, price));
        EXPECT_NEAR(price, c.price, 1e-9) << c.mode << " " << c.entered;
    }
    MessageBoxScript script;
    double price = -1;
    EXPECT_FALSE(ComputeLinePriceValue(2, 1000, false, 21, 0, price));
    EXPECT_EQ(price, 0);
    ASSERT_EQ(script.Boxes().size(), 1u);
    EXPECT_EQ(script.Boxes()[0].text, std::string("Množství je nulové, cenu nelze spočítat!"_win));
}

// The form: a total with VAT of three units, then Cancel.
TEST(LinePriceComputation, TheDialogTurnsATotalWithVatIntoAUnitPriceAndCancelGivesNothing) {
    ResetVatRateTables();
    // WorkingPeriod is global and selects the VAT rate, so it is pinned to March 2026 and put back
    // at the end for later tests.
    const WorkingPeriodValues saved = WorkingPeriod;
    WorkingPeriod.Month = 3;
    WorkingPeriod.Year2 = 26;
    // Registered before the call because ComputeLinePrice does not return until its dialog closes.
    testing::OnNextModalOf<TEdiCenaComp>([](TEdiCenaComp* d) {
        EXPECT_TRUE(d->TypCeny->isEnabled());
        d->Cena->selectAll();
        testing::TypeScreenText(d->Cena, "1000");
        QTest::keyClick(d->Cena, Qt::Key_Return);
        d->TypCeny->Button(1)->click();
        QTest::mouseClick(d->OKButton, Qt::LeftButton);
    });
    double price = -1;
    ASSERT_TRUE(ComputeLinePrice(2, price, 5, 3));
    EXPECT_NEAR(price, 275.48, 1e-9);
    testing::OnNextModalOf<TEdiCenaComp>([](TEdiCenaComp* d) {
        EXPECT_FALSE(d->TypCeny->isEnabled());  // mode 1 is always with VAT
        QTest::keyClick(d, Qt::Key_Escape);
    });
    price = -1;
    // The zero quantity plays no part in mode 1, which divides by nothing; the false comes from
    // Esc.
    EXPECT_FALSE(ComputeLinePrice(1, price, 5, 0));
    EXPECT_EQ(price, 0);
    MessageBoxScript script;
    EXPECT_FALSE(ComputeLinePrice(2, price, 5, 0));  // no quantity: no dialog
    // One box shows that the refusal came from the quantity check before any dialog was made.
    EXPECT_EQ(script.Boxes().size(), 1u);
    WorkingPeriod = saved;
}

}  // namespace
}  // namespace kavlen
