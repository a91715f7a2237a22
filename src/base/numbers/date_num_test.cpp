#include "base/numbers/date_num.h"

#include <gtest/gtest.h>

#include <chrono>
#include <string>

namespace kavlen {
namespace {

using namespace std::chrono;

// The calendar date of a day number by the standard library's own proleptic
// Gregorian calendar, in which 1900 is no leap year either.
DateParts ReferenceDate(int n) {
    year_month_day ymd{sys_days{year{1900} / January / 1} + days{n}};
    return {static_cast<std::uint16_t>(static_cast<unsigned>(ymd.day())),
            static_cast<std::uint16_t>(static_cast<unsigned>(ymd.month())),
            static_cast<std::uint16_t>(static_cast<int>(ymd.year()))};
}

unsigned ReferenceWeekday(int n) {
    return weekday{sys_days{year{1900} / January / 1} + days{n}}.iso_encoding();
}

TEST(DateNumTest, EveryDayNumberMatchesTheCalendarBothWays) {
    for (int n = 0; n <= 65535; ++n) {
        DateParts expected = ReferenceDate(n);
        DateParts got = DecodeDateNum(static_cast<DateNum>(n));
        ASSERT_EQ(got, expected) << "day number " << n;
        ASSERT_EQ(EncodeDateNum(expected.day, expected.month, expected.year), n)
            << expected.day << "." << expected.month << "." << expected.year;
        ASSERT_EQ(DayOfWeekNum(static_cast<DateNum>(n)), ReferenceWeekday(n)) << "day number " << n;
    }
}

TEST(DateNumTest, FixedPointsOfTheCalendar) {
    EXPECT_EQ(EncodeDateNum(0, 0, 0), 0);
    EXPECT_EQ(DecodeDateNum(0), (DateParts{1, 1, 1900}));
    EXPECT_EQ(EncodeDateNum(28, 2, 1900), 58);
    EXPECT_EQ(EncodeDateNum(1, 3, 1900), 59);
    EXPECT_EQ(EncodeDateNum(1, 1, 1901), 365);
    EXPECT_EQ(EncodeDateNum(1, 1, 2000), 36524);
    EXPECT_EQ(EncodeDateNum(29, 2, 2000), 36583);
    EXPECT_EQ(EncodeDateNum(6, 6, 2079), 65535);
    EXPECT_EQ(EncodeDateNum(7, 6, 2079), 0) << "the day after the last one wraps in 16 bits";
    EXPECT_EQ(EncodeDateNum(5, 0, 1900), 0);
    EXPECT_EQ(DayOfDateNum(36583), 29);
    EXPECT_EQ(MonthOfDateNum(36583), 2);
    EXPECT_EQ(YearOfDateNum(36583), 2000);
    EXPECT_EQ(DayOfWeekNum(EncodeDateNum(3, 1, 1994)), 1);
    EXPECT_EQ(DayOfWeekNum(EncodeDateNum(2, 1, 1994)), 7);
    EXPECT_EQ(DayOfWeekNum(EncodeDateNum(1, 1, 1994)), 6);
}

TEST(DateNumTest, TwoDigitYearWindowAndMonthLengths) {
    EXPECT_EQ(ExpandYear(0), 2000);
    EXPECT_EQ(ExpandYear(77), 2077);
    EXPECT_EQ(ExpandYear(78), 1978);
    EXPECT_EQ(ExpandYear(99), 1999);
    EXPECT_EQ(ExpandYear(100), 100);
    EXPECT_EQ(ExpandYear(2004), 2004);

    EXPECT_EQ(DaysInMonth(2, 1900), 28);
    EXPECT_EQ(DaysInMonth(2, 2000), 29);
    EXPECT_EQ(DaysInMonth(2, 4), 29) << "04 is 2004";
    EXPECT_EQ(DaysInMonth(2, 0), 29) << "00 is 2000";
    EXPECT_EQ(DaysInMonth(2, 2001), 28);
    EXPECT_EQ(DaysInMonth(4, 2001), 30);
    EXPECT_EQ(DaysInMonth(12, 2001), 31);
    EXPECT_EQ(DaysInMonth(0, 2001), 0);
    EXPECT_EQ(DaysInMonth(13, 2001), 0);
}

TEST(DateNumTest, DateNumToTextInEveryFormat) {
    struct Case {
        DateNum n;
        int format;
        const char* text;
    };
    const DateNum march5 = EncodeDateNum(5, 3, 2004);
    const DateNum last = EncodeDateNum(31, 12, 1999);
    const Case cases[] = {
        {0, 0, ""},
        {0, 1, "00.00"},
        {0, 2, "00.00.00"},
        {0, 3, "00.00.0000"},
        {0, 4, "00.00"},
        {0, 5, "00.0000"},
        {0, 6, ""},
        {march5, 0, ""},
        {march5, 1, "05.03."},
        {march5, 2, "05.03.04"},
        {march5, 3, "05.03.2004"},
        {march5, 4, "03.04"},
        {march5, 5, "03.2004"},
        {march5, 6, ""},
        {last, 2, "31.12.99"},
        {last, 3, "31.12.1999"},
        {1, 3, "02.01.1900"},
        {65535, 3, "06.06.2079"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(DateNumToText(c.n, c.format), c.text) << c.n << " / " << c.format;
    EXPECT_EQ(DateNumToShortText(march5), "05.03.04");
    EXPECT_EQ(DateNumToLongText(march5), "05.03.2004");
}

TEST(DateNumTest, DateTextToNum) {
    struct Case {
        const char* text;
        int format;
        DateNum expected;
    };
    const Case cases[] = {
        {"1.2.04", 2, EncodeDateNum(1, 2, 2004)},
        {"1.2.78", 2, EncodeDateNum(1, 2, 1978)},
        {"01.02.1978", 3, EncodeDateNum(1, 2, 1978)},
        {"  1.2.2004", 3, EncodeDateNum(1, 2, 2004)},
        {"05.04", 4, EncodeDateNum(1, 5, 2004)},
        {"05.2004", 5, EncodeDateNum(1, 5, 2004)},
        {"29.02", 1, EncodeDateNum(29, 2, 2000)},
        {"29.02.", 1, EncodeDateNum(29, 2, 2000)},
        {"", 3, 0},
        {"00.00.00", 2, 0},
        {"00.00.0000", 3, 0},
        {"00.00", 1, 0},
        {"00.00", 4, 0},
        {"01.00.0000", 3, EncodeDateNum(1, 0, 2000)},
        {"12345.6.2004", 3, EncodeDateNum(1234, 6, 2004)},  // up to four digits per part
        {"1.x.2004", 3, EncodeDateNum(1, 0, 2000)},         // a part at a non-digit reads 0
        {"anything", 0, 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(DateTextToNum(c.text, c.format), c.expected) << '"' << c.text << '"';
    EXPECT_NE(DateTextToNum("01.00.0000", 3), 0) << "only an all-zero date is empty";
}

TEST(DateNumTest, ValidityOfTypedDates) {
    struct Case {
        const char* text;
        int format;
        bool valid;
    };
    const Case cases[] = {
        {"29.02.1900", 3, false}, {"28.02.1900", 3, true}, {"29.02.2004", 3, true},
        {"29.02.2003", 3, false}, {"31.12.2078", 3, true}, {"31.12.2079", 3, false},
        {"01.01.1899", 3, false}, {"00.00.00", 2, true},   {"", 3, true},
        {"32.01.04", 2, false},   {"0.01.04", 2, false},   {"31.04.04", 2, false},
        {"1.13.04", 2, false},    {"1.0.04", 2, false},    {"01.02.", 2, false},
        {"29.02", 1, true},       {"30.02", 1, false},     {"12.99", 4, true},
        {"13.99", 4, false},      {"02.2079", 5, false},   {"00.04", 4, false},
        {"31.12.78", 2, true},    {"01.01.77", 2, true},
    };
    for (const Case& c : cases)
        EXPECT_EQ(IsValidDateText(c.text, c.format), c.valid) << '"' << c.text << '"';
}

TEST(DateNumTest, CompleteAndNormalizeDateTexts) {
    TodayDate today = TodayParts();
    auto two = [](int v) { return (v < 10 ? "0" : "") + std::to_string(v); };
    EXPECT_EQ(CompleteDateText("5", 3),
              "05." + two(today.month) + "." + std::to_string(today.year));
    EXPECT_EQ(CompleteDateText("5.6", 2), "05.06." + two(today.year % 100));
    EXPECT_EQ(CompleteDateText("7", 4), "07." + two(today.year % 100));
    EXPECT_EQ(CompleteDateText("5", 1), "05." + two(today.month) + ".");
    EXPECT_EQ(CompleteDateText("1.2.3", 3), "01.02.2003");
    EXPECT_EQ(CompleteDateText("45.2.3", 3), "45.02.2003") << "an invalid day stays visible";
    EXPECT_EQ(CompleteDateText("0.0.0", 3), "00.00.0000");
    EXPECT_EQ(CompleteDateText("", 2), "00.00.00");

    EXPECT_EQ(NormalizeDateText("1.2.3", 3), "01.02.2003");
    EXPECT_EQ(NormalizeDateText("1.2.85", 3), "01.02.1985");
    EXPECT_EQ(NormalizeDateText("1.2.1985", 2), "01.02.85");
    EXPECT_EQ(NormalizeDateText("3.4", 1), "03.04.");
    EXPECT_EQ(NormalizeDateText("5.6", 5), "05.2006");
    EXPECT_EQ(NormalizeDateText("1.2", 3), "01.02.0000") << "a missing year is not widened";
}

TEST(DateNumTest, ClockIsConsistent) {
    TodayDate today = TodayParts();
    DateNum n = TodayNum();
    // Allow for midnight passing between the two calls.
    DateParts parts = DecodeDateNum(n);
    if (parts.day == today.day) {
        EXPECT_EQ(parts, (DateParts{today.day, today.month, today.year}));
        EXPECT_EQ(DayOfWeekNum(n), today.dayOfWeek);
    }
    TimeParts now = NowTimeParts();
    EXPECT_LT(now.hour, 24);
    EXPECT_LT(now.minute, 60);
    EXPECT_LT(now.second, 60);
    EXPECT_LT(now.millisecond, 1000);
}

TEST(DateNumTest, MonthNamesAreCp1250) {
    EXPECT_EQ(MonthName(1), "leden");
    EXPECT_EQ(MonthName(2), "\xFAnor");
    EXPECT_EQ(MonthName(3),
              "b\xF8"
              "ezen");
    EXPECT_EQ(MonthName(5), "kv\xECten");
    EXPECT_EQ(MonthName(6),
              "\xE8"
              "erven");
    EXPECT_EQ(MonthName(7),
              "\xE8"
              "ervenec");
    EXPECT_EQ(MonthName(9), "z\xE1\xF8\xED");
    EXPECT_EQ(MonthName(10), "\xF8\xEDjen");
    EXPECT_EQ(MonthName(12), "prosinec");
    EXPECT_EQ(MonthName(0), "");
    EXPECT_EQ(MonthName(13), "");

    EXPECT_EQ(MonthNamesList(2), "leden;\xFAnor;");
    EXPECT_EQ(MonthNamesList(0), "leden;");
    EXPECT_EQ(MonthNamesList(40), MonthNamesList(12));
    EXPECT_EQ(MonthNamesList(12).back(), ';');
    EXPECT_NE(MonthNamesList(12).find("listopad;prosinec;"), std::string::npos);

    EXPECT_EQ(MonthYearText(5, 88), " kv\xECten 2088 ");
    EXPECT_EQ(MonthYearText(5, 89), " kv\xECten 1989 ");
    EXPECT_EQ(MonthYearText(0, 5), "  2005 ");
}

}  // namespace
}  // namespace kavlen
