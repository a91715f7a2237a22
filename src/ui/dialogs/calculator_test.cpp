/*
 * Checks the calculator by its shown text, first with keys fed straight to FormKeyPress, then with
 * real key and mouse events on an active window. The last two tests put a real-number field into a
 * dialog and check how it hands its value over, takes the result back and keeps a second
 * calculator from opening.
 */
#include "ui/dialogs/calculator.h"

#include <gtest/gtest.h>

#include <ostream>

#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <string>

#include "ui/dialogs/dialog_set.h"
#include "ui/dialogs/input_field.h"
#include "ui/screen/ui_test_support.h"

namespace kavlen {
namespace {

using testing::OnNextModal;
using testing::ShowActive;

// Nothing is reset here, so a second call on the same calculator goes on from where the first one
// ended.
std::string Press(TKalkulator& calculator, std::string_view keys) {
    for (char key : keys) calculator.FormKeyPress(key);
    return calculator.ShownText();
}

struct KeysCase {
    const char* name;
    const char* keys;
    const char* shown;
};

// GoogleTest finds this overload by the argument type and prints the case name instead of raw
// bytes.
void PrintTo(const KeysCase& c, std::ostream* os) {
    *os << c.name;
}

class CalculatorKeys : public ::testing::TestWithParam<KeysCase> {};

TEST_P(CalculatorKeys, ShowsTheDisplayedResult) {
    TKalkulator calculator(nullptr);
    EXPECT_EQ(Press(calculator, GetParam().keys), GetParam().shown);
}

// The first character of each expected text is the sign place. The sign key fills it, as in "-5",
// while the computed " -3" leaves it blank and carries its minus in the display text.
// TooLongResult gives 9999899999900001, 16 digits where 15 fit. The case names become parts of
// test names, so they must be unique.
INSTANTIATE_TEST_SUITE_P(
    Sequences, CalculatorKeys,
    ::testing::Values(KeysCase{"OneThird", "1/3=", " 0.33"},
                      KeysCase{"ContinuesFromTheShownValue", "1/3=*3=", " 0.99"},
                      KeysCase{"PercentOfSum", "200+10%", " 220"},
                      KeysCase{"PercentOfDifference", "200-10%", " 180"},
                      KeysCase{"PercentOfProduct", "200*10%", " 20"},
                      KeysCase{"PercentOfQuotient", "200/10%", " 2000"},
                      KeysCase{"OperatorReplacesTheLast", "8+*2=", " 16"},
                      KeysCase{"AtMostFourteenCharacters", "1234567890123456", " 12345678901234"},
                      KeysCase{"BackspaceOnOneDigit", "7\b", " 0"},
                      KeysCase{"OnePoint", "1..5", " 1.5"}, KeysCase{"SignKey", "5_", "-5"},
                      KeysCase{"NegativeResult", "2-5=", " -3"},
                      KeysCase{"DivisionByZero", "5/0=", " Chyba"},
                      KeysCase{"ErrorIgnoresAllButC", "5/0=12+", " Chyba"},
                      KeysCase{"ClearLeavesTheError", "5/0=C4", " 4"},
                      KeysCase{"TooLongResult", "99999999999*99999=", " Chyba"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(Calculator, KeyboardAndButtonsGiveTheSameKeys) {
    TKalkulator calculator(nullptr);
    ASSERT_TRUE(ShowActive(&calculator));
    QTest::keyClicks(&calculator, QStringLiteral("12+"));
    QTest::mouseClick(calculator.ButtonForKey('3'), Qt::LeftButton);
    QTest::mouseClick(calculator.ButtonForKey('='), Qt::LeftButton);
    EXPECT_EQ(calculator.Vysledek->text(), QStringLiteral(" 15"));
    QTest::keyClick(&calculator, Qt::Key_Escape);
    EXPECT_EQ(calculator.result(), kModalCancel);
}

TEST(Calculator, RealFieldOpensItOnItsValueAndTakesTheResult) {
    TDialogSet dialog(nullptr, 6);
    auto* field = new TInpStr(&dialog);
    field->SetTypItem(ioReal);
    field->SetSizeInChars(10);
    field->SetRealDP(2);
    Real48 value(12.5);
    field->SetData(value.bytes);
    ASSERT_TRUE(ShowActive(&dialog));
    field->setFocus();
    bool secondRefused = false;
    std::string shownAtStart;
    // The handler is set before F11 is sent, because the calculator runs modally inside that key
    // click.
    OnNextModal([&](QWidget* modal) {
        auto* calculator = static_cast<TKalkulator*>(modal);
        shownAtStart = calculator->ShownText();
        secondRefused = !ShowCalculator() && !EditRealWithCalculator(value);
        QTest::keyClicks(calculator, QStringLiteral("*2"));
        QTest::keyClick(calculator, Qt::Key_Return);
    });
    QTest::keyClick(field, Qt::Key_F11);
    EXPECT_EQ(shownAtStart, " 12.5");
    EXPECT_TRUE(secondRefused) << "one calculator at a time";
    // 12.5 * 2 shows as 25 and returns to the ten-character field right-aligned with two decimals.
    EXPECT_EQ(field->ScreenText(), "     25.00");
    EXPECT_EQ(OpenCalculatorWindow(), nullptr);
}

TEST(Calculator, MainWindowKeyIsRefusedWhileARealFieldHasTheFocus) {
    TDialogSet dialog(nullptr, 6);
    auto* field = new TInpStr(&dialog);
    field->SetTypItem(ioReal);
    field->SetSizeInChars(10);
    ASSERT_TRUE(ShowActive(&dialog));
    field->setFocus();
    // The refusal must come before exec, or the test would wait in a modal loop.
    EXPECT_FALSE(ShowCalculator());
}

}  // namespace
}  // namespace kavlen
