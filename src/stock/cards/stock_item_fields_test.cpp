/*
 * Types into the two fields and compares the stored bytes, then loads those bytes into a second
 * field to prove the way back. ItemKeyType is set on the program-wide working period before a key
 * field is built, since the field reads it in its constructor. A zeroed value is loaded first, and
 * selectAll makes the typed text replace what it shows.
 */
#include "stock/cards/stock_item_fields.h"

#include <gtest/gtest.h>

#include <QTest>
#include <QWidget>
#include <cstring>
#include <string>

#include "base/text/text_routines.h"
#include "core/config_test_fixture.h"
#include "core/program/item_keys.h"
#include "core/program/working_period.h"
#include "ui/screen/screen_text.h"

namespace kavlen {
namespace {

class StockItemFieldsTest : public testing::ConfigTest {};

TEST_F(StockItemFieldsTest, NumericKeyIsPaddedWithZerosAndStoredPacked) {
    WorkingPeriod.ItemKeyType = 1;
    QWidget form;
    TInpSklPol field(&form);
    ASSERT_EQ(field.KeyType, 1);
    std::uint8_t stored[11] = {};
    field.SetData(stored);
    field.setFocus();
    field.selectAll();
    QTest::keyClicks(&field, QStringLiteral("1234"));
    field.GetData(stored);
    EXPECT_EQ(field.ScreenText(), "123400000000000");
    const std::string key = TextToItemKey("123400000000000", 1);
    ASSERT_EQ(stored[0], key.size());
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(stored + 1), stored[0]), key);

    TInpSklPol again(&form);
    again.SetData(stored);
    EXPECT_EQ(again.ScreenText(), "123400000000000");
}

TEST_F(StockItemFieldsTest, RadixKeyIsUpperCasedAndPadded) {
    WorkingPeriod.ItemKeyType = 3;
    QWidget form;
    TInpSklPol field(&form);
    // Set by hand so that the expected text does not depend on the configured fill character.
    field.PadChar = '0';
    std::uint8_t stored[11] = {};
    field.SetData(stored);
    field.setFocus();
    field.selectAll();
    QTest::keyClicks(&field, QStringLiteral("abc"));
    field.GetData(stored);
    EXPECT_EQ(field.ScreenText(), "ABC000000000000");
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(stored + 1), stored[0]),
              PackRadix40("ABC000000000000"));
    // The period is program-wide; numeric keys are set back for the tests that follow.
    WorkingPeriod.ItemKeyType = 1;
}

TEST_F(StockItemFieldsTest, WeightKeepsItsDecimalsInTheTopBits) {
    QWidget form;
    TInpIntF field(&form);
    field.SetHmotnost(true);
    field.SetMaxLength(8);
    std::uint8_t word[2] = {};
    field.SetData(word);
    field.setFocus();
    field.selectAll();
    QTest::keyClicks(&field, QStringLiteral("1.234"));
    field.GetData(word);
    const int w = word[0] | word[1] << 8;
    EXPECT_EQ(w >> 14, 2) << "three decimals stored as 2";
    EXPECT_EQ(w & 16383, 1234);
    // The stored word is 2 * 16384 + 1234 = 34002. This field starts with one decimal, so the
    // three it ends with can come from the word alone.
    TInpIntF shown(&form);
    shown.SetHmotnost(true);
    shown.SetMaxLength(8);
    shown.SetData(word);
    EXPECT_EQ(shown.RealDP(), 3);
    EXPECT_EQ(shown.ScreenText().substr(shown.ScreenText().find_first_not_of(' ')), "1.234");
}

}  // namespace
}  // namespace kavlen
