/*
 * Checks how a VAT rate is chosen by period, turned into text and applied to prices, and how
 * amounts are converted between currencies. Periods are passed as month × 100 + two-digit year.
 * Kind 5 is looked up in BasicVatRates and kind 4 in ReducedVatRates, shared tables that some
 * tests change and then restore with ResetVatRateTables. The price and conversion tests set other
 * shared state first: the program options, the working period and ExchangeRateSheet.
 */
#include "base/text/code_page_literal.h"
#include "core/program/core_test_fixture.h"

namespace kavlen {
namespace {

using VatRatesTest = testing::CoreTest;

TEST_F(VatRatesTest, DatedRatesBeforeBetweenAndAfterEntries) {
    VatKinds[4].rate = 99;  // the parameter record's rates are overridden by the tables
    VatKinds[5].rate = 99;
    struct Case {
        int kind, period;
        double rate;
    };
    // Pairs around a month boundary show that an entry rules from its own month on: 404 (April
    // 2004) still gives 22, 504 (May 2004) gives 19. The two-digit year is windowed, so 1277 is
    // December 2077 and gets the newest rate, while 1280 is December 1980 and falls before the
    // changes.
    for (const Case& c :
         {Case{5, 1294, 23}, Case{5, 195, 22}, Case{5, 404, 22}, Case{5, 504, 19},
          Case{5, 1204, 19}, Case{5, 1209, 19}, Case{5, 110, 20}, Case{5, 1212, 20},
          Case{5, 113, 21}, Case{5, 1277, 21}, Case{4, 1207, 5}, Case{4, 108, 9}, Case{4, 1211, 10},
          Case{4, 112, 14}, Case{4, 113, 15}, Case{4, 1280, 5}}) {
        EXPECT_DOUBLE_EQ(VatRateForPeriod(c.kind, c.period), c.rate)
            << c.kind << " in " << c.period;
    }
}

TEST_F(VatRatesTest, UndatedKindsKeepTheParameterRecordsRate) {
    VatKinds[1].rate = 12.5;
    VatKinds[7].rate = 7;
    VatKinds[7].name = "Osvobozeno";
    EXPECT_DOUBLE_EQ(VatRateForPeriod(1, 113), 12.5);
    // Kind 7 gives 0 although its record holds 7, and the negative kind gives 0 as well.
    EXPECT_DOUBLE_EQ(VatRateForPeriod(7, 113), 0);
    EXPECT_DOUBLE_EQ(VatRateForPeriod(-1, 113), 0);
    EXPECT_EQ(VatKindName(7, 113), "Osvobozeno");
    EXPECT_EQ(VatBaseColumnTitle(7, 113), "Osvobozeno");
    EXPECT_EQ(VatBaseColumnTitle(11, 113), "");
    EXPECT_EQ(VatKindName(11, 113), "");
}

TEST_F(VatRatesTest, AddedEntriesReplaceByTextAndTheLatestMonthWins) {
    // The built-in table already has an entry with this text, so its rate is replaced and the size
    // stays at five.
    AddVatRateEntry("01.2013", BasicVatRates, 21.5);
    EXPECT_EQ(BasicVatRates.size(), 5u);
    EXPECT_DOUBLE_EQ(VatRateForPeriod(5, 113), 21.5);

    // An entry for an earlier month appended behind the built-in ones rules only
    // until the next later entry.
    AddVatRateEntry("01.2011", BasicVatRates, 25);
    EXPECT_EQ(BasicVatRates.size(), 6u);
    EXPECT_DOUBLE_EQ(VatRateForPeriod(5, 1210), 20);
    EXPECT_DOUBLE_EQ(VatRateForPeriod(5, 111), 25);
    EXPECT_DOUBLE_EQ(VatRateForPeriod(5, 1212), 25);
    // The 01.2013 entry rules January 2014 although the 01.2011 entry stands behind it: the month
    // decides, not the position.
    EXPECT_DOUBLE_EQ(VatRateForPeriod(5, 114), 21.5);

    AddVatRateEntry("01.2015", ReducedVatRates, 10);
    EXPECT_DOUBLE_EQ(VatRateForPeriod(4, 1214), 15);
    EXPECT_DOUBLE_EQ(VatRateForPeriod(4, 115), 10);

    AddVatRateEntry("01.2020 and more text", ReducedVatRates, 12);  // text cut to 10
    EXPECT_EQ(ReducedVatRates.back().monthText, "01.2020 an");
    AddVatRateEntry("xx.2030", ReducedVatRates, 30);
    // 131 is January 2031, later than both new entries. The cut text still reads as January 2020
    // and gives 12; a counted xx.2030 entry would have given 30.
    EXPECT_DOUBLE_EQ(VatRateForPeriod(4, 131), 12) << "an entry that is no month is ignored";

    ResetVatRateTables();
    EXPECT_DOUBLE_EQ(VatRateForPeriod(5, 114), 21);
}

TEST_F(VatRatesTest, AMonthTextChangedInPlaceCountsAtOnce) {
    EXPECT_DOUBLE_EQ(VatRateForPeriod(5, 114), 21);
    // Moving the newest entry from 2013 to 2015 lets January 2014 fall back to the entry before
    // it, 20. A date remembered from the old text would still give 21.
    BasicVatRates.back().monthText = "01.2015";
    EXPECT_DOUBLE_EQ(VatRateForPeriod(5, 114), 20);
    EXPECT_DOUBLE_EQ(VatRateForPeriod(5, 115), 21);
    VatRateTable passing = {{"00.0000", 7}, {"01.2014", 8}};
    double rate = 0;
    ApplyVatRateTable(passing, EncodeDateNum(1, 2, 2014), rate);
    EXPECT_DOUBLE_EQ(rate, 8);
    // The same table object is passed again with a new text. Only the 00.0000 entry, which holds
    // from the beginning, now applies to 1 February 2014.
    passing[1].monthText = "01.2015";
    ApplyVatRateTable(passing, EncodeDateNum(1, 2, 2014), rate);
    EXPECT_DOUBLE_EQ(rate, 7);
    ResetVatRateTables();
}

TEST_F(VatRatesTest, ApplyKeepsTheRateWhenNoEntryApplies) {
    VatRateTable table = {{"01.2010", 20}};
    double rate = 7;
    // The rate is both input and output: on the last day before the entry's month it keeps 7, and
    // on the first day of that month it becomes 20.
    ApplyVatRateTable(table, EncodeDateNum(31, 12, 2009), rate);
    EXPECT_DOUBLE_EQ(rate, 7);
    ApplyVatRateTable(table, EncodeDateNum(1, 1, 2010), rate);
    EXPECT_DOUBLE_EQ(rate, 20);
}

TEST_F(VatRatesTest, RateTextsAndHeadings) {
    EXPECT_EQ(RateToText(21), "21");
    EXPECT_EQ(RateToText(14.5), "14.5");
    // One-digit rates are padded to two characters so that they line up in headings; longer texts
    // keep their length.
    EXPECT_EQ(RateToText(5), " 5");
    EXPECT_EQ(RateToText(0), " 0");
    EXPECT_EQ(RateToText(100), "100");
    EXPECT_EQ(RateToText(21.25), "21.25");

    testing::SetPeriod(6, 2012);
    EXPECT_EQ(CurrentVatRate(5), 20);
    EXPECT_EQ(CurrentVatRateText(5), "20%");
    EXPECT_EQ(VatKindName(4, 612), PadRight(25, "14% ze základu"_kam));
    EXPECT_EQ(VatKindName(5, 104), PadRight(25, "22% ze základu"_kam));
    EXPECT_EQ(VatBaseColumnTitle(4, 108), std::string("Základ  9%"_kam));
    EXPECT_EQ(VatBaseColumnTitle(5, 113), std::string("Základ 21%"_kam));
}

TEST_F(VatRatesTest, VatAddedAndRemovedAtTheStockPriceDecimals) {
    struct Case {
        double price, rate, added, removed;
    };
    // Rounding is the program's: written with one more decimal, then half
    // away from zero (100 / 1.21 = 82.6446 -> 82.645 -> 82.65).
    for (const Case& c :
         {Case{100, 21, 121, 82.65}, Case{121, 21, 146.41, 100}, Case{10.05, 10, 11.06, 9.14},
          Case{-100, 21, -121, -82.65}, Case{0.01, 15, 0.01, 0.01}, Case{0, 21, 0, 0}}) {
        // With two decimals, 10.05 plus 10 % is 11.055 and gives 11.06; without it, 10.05 / 1.1 =
        // 9.1364 -> 9.136 -> 9.14.
        EXPECT_NEAR(AddVat(c.price, c.rate), c.added, 1e-9) << c.price << " at " << c.rate;
        EXPECT_NEAR(RemoveVat(c.price, c.rate), c.removed, 1e-9) << c.price << " at " << c.rate;
    }
    SetProgramOption(kOptStockPrice3Decimals, 1);
    EXPECT_NEAR(AddVat(10.05, 10), 11.055, 1e-9);
    EXPECT_NEAR(RemoveVat(100, 21), 82.645, 1e-9);

    SetProgramOption(kOptStockPrice3Decimals, 0);
    // In March 2007 the rates are 19 and 5, so 119 and 105 both come back to 100.
    testing::SetPeriod(3, 2007);
    EXPECT_NEAR(PriceWithoutVat(5, 119), 100, 1e-9);
    EXPECT_NEAR(PriceWithoutVat(4, 105), 100, 1e-9);
}

TEST_F(VatRatesTest, CurrencyConversion) {
    ExchangeRate rate{ShortString<15>("EUR"), 1, Real48(25.5)};
    EXPECT_NEAR(ConvertToForeignByRate(rate, 255), 10.00, 1e-9);
    EXPECT_NEAR(ConvertToForeignByRate(rate, 100), 3.92, 1e-9);
    EXPECT_DOUBLE_EQ(ConvertToHomeByRate(&rate, 10), 255);
    // Without a rate record the amount is returned unchanged.
    EXPECT_DOUBLE_EQ(ConvertToHomeByRate(nullptr, 10), 10);

    ExchangeRate yen{ShortString<15>("JPY"), 100, Real48(18.5)};
    // The rate is the price of 100 yen: 1000 / 100 × 18.5 = 185.
    EXPECT_DOUBLE_EQ(ConvertToHomeByRate(&yen, 1000), 185);
    EXPECT_NEAR(ConvertToForeignByRate(yen, 185), 1000, 1e-9);
    // A unit count of 0 is taken as 1, so 3 × 20 = 60.
    ExchangeRate noUnits{ShortString<15>("USD"), 0, Real48(20)};
    EXPECT_DOUBLE_EQ(ConvertToHomeByRate(&noUnits, 3), 60);
    EXPECT_NEAR(ConvertToForeignByRate(noUnits, 60), 3, 1e-9);

    // The program-wide sheet: a zero rate gives 0 in the foreign currency.
    EXPECT_DOUBLE_EQ(ConvertToForeign(255), 0);
    EXPECT_DOUBLE_EQ(ConvertToHome(10), 0);
    ExchangeRateSheet = yen;
    double amount = 1000;
    ConvertToHomeInPlace(amount);
    EXPECT_DOUBLE_EQ(amount, 185);
    EXPECT_NEAR(ConvertToForeign(185), 1000, 1e-9);
    // A rate this small is treated like a zero rate and gives 0 instead of a huge amount.
    ExchangeRateSheet.rate = Real48(0.005);
    EXPECT_DOUBLE_EQ(ConvertToForeign(185), 0);
}

}  // namespace
}  // namespace kavlen
