/*
 * Checks the exchange-rate file byte by byte, its round trip, the refusal of a file of the wrong
 * length, and the price conversion. The rate under test is a global, so the tests put the default
 * back when they end.
 */
#include "base/exchange_rate.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "base/messages/message_box_script.h"
#include "base/text/code_page_literal.h"
#include "testing/temp_dir.h"

namespace kavlen {
namespace {

using testing::ReadFileBytes;
using testing::TempDir;
using testing::WriteFileBytes;

class ExchangeRateFile : public ::testing::Test {
protected:
    void TearDown() override {
        CurrentExchangeRate = ExchangeRate{ShortString<15>("EUR"), 1, Real48()};
    }
    TempDir dir;
    std::string File() const { return dir.File("KursList.Dat"); }
};

TEST_F(ExchangeRateFile, MissingFileIsMadeFromTheCurrentRate) {
    ASSERT_TRUE(LoadExchangeRateFile(File()));
    const std::string bytes = ReadFileBytes(File());
    ASSERT_EQ(bytes.size(), 24u);
    // The first byte is the length of the currency code. The literal is split because E is a
    // hexadecimal digit and would otherwise be taken into the \x03 escape.
    EXPECT_EQ(bytes.substr(0, 4), std::string("\x03"
                                              "EUR",
                                              4));
    // unitCount 1 at offset 16, low byte first.
    EXPECT_EQ(bytes[16], 1);
    EXPECT_EQ(bytes[17], 0);
    EXPECT_EQ(bytes.substr(18), std::string(6, '\0')) << "rate 0";
}

TEST_F(ExchangeRateFile, SavedRateReadsBack) {
    CurrentExchangeRate = ExchangeRate{ShortString<15>("JPY"), 100, Real48(18.5)};
    ASSERT_TRUE(SaveExchangeRateFile(File()));
    // Cleared so that the values checked below can only come from the file.
    CurrentExchangeRate = ExchangeRate{};
    ASSERT_TRUE(LoadExchangeRateFile(File()));
    EXPECT_EQ(CurrentExchangeRate.currency, "JPY");
    EXPECT_EQ(CurrentExchangeRate.unitCount, 100);
    EXPECT_DOUBLE_EQ(CurrentExchangeRate.rate.ToDouble(), 18.5);
}

TEST_F(ExchangeRateFile, DamagedFileIsReportedAndTheRateStays) {
    // One byte short of the record, so the size check refuses it before anything is read.
    WriteFileBytes(File(), std::string(23, 'x'));
    MessageBoxScript script;
    EXPECT_FALSE(LoadExchangeRateFile(File()));
    ASSERT_EQ(script.Boxes().size(), 1u);
    EXPECT_NE(script.Boxes()[0].text.find("Soubor kurzu je poškozen (má 23 bajtů, má mít 24)."_win),
              std::string::npos);
    EXPECT_EQ(CurrentExchangeRate.currency, "EUR");
}

// Runs without the fixture, so it restores the global itself; EXPECT does not leave the test on
// failure, and the last line is still reached.
TEST(ExchangeRate, ForeignPriceToCrowns) {
    CurrentExchangeRate = ExchangeRate{ShortString<15>("JPY"), 100, Real48(18.5)};
    Real48 price(1000);
    ForeignPriceToCrowns(price);
    EXPECT_DOUBLE_EQ(price.ToDouble(), 185.0);
    CurrentExchangeRate.unitCount = 0;  // no unit count: no division
    price = Real48(2);
    ForeignPriceToCrowns(price);
    EXPECT_DOUBLE_EQ(price.ToDouble(), 37.0);
    CurrentExchangeRate = ExchangeRate{ShortString<15>("EUR"), 1, Real48()};
}

}  // namespace
}  // namespace kavlen
