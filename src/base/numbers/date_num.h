#pragma once
// Dates as day numbers, the two-digit-year window, the date text formats and
// the Czech month names.
//
// A date in every record and file is an unsigned 16-bit day number: 0 is
// 1 January 1900 and also the empty date, 1 is 2 January 1900, 65535 is
// 6 June 2079. The calendar is the Gregorian one, in which 1900 is no leap
// year; every other year divisible by 4 up to 2079 is one.
//
// Date format numbers (the `TypDate` of a date input field):
//   0 none, 1 "dd.mm." (day and month), 2 "dd.mm.yy", 3 "dd.mm.yyyy",
//   4 "mm.yy", 5 "mm.yyyy".
// Format 1 is written with a final "." ("05.03."), read with or without it;
// its zero text is "00.00".
//
// None of these routines reports an error: invalid input gives whatever the
// rules give. Callers that take typed dates check them with IsValidDateText.

#include <cstdint>
#include <string>
#include <string_view>

namespace kavlen {

using DateNum = std::uint16_t;

struct DateParts {
    std::uint16_t day = 0;
    std::uint16_t month = 0;
    std::uint16_t year = 0;  // a full year (1999, 2004)
    bool operator==(const DateParts&) const = default;
};

struct TodayDate {
    std::uint16_t year = 0;
    std::uint16_t month = 0;
    std::uint16_t day = 0;
    std::uint16_t dayOfWeek = 0;  // 1 = Monday .. 7 = Sunday
};

struct TimeParts {
    std::uint16_t hour = 0;
    std::uint16_t minute = 0;
    std::uint16_t second = 0;
    std::uint16_t millisecond = 0;
};

enum DateFormat : int {
    kDateNone = 0,
    kDateDayMonth = 1,    // dd.mm.
    kDateShort = 2,       // dd.mm.yy
    kDateLong = 3,        // dd.mm.yyyy
    kDateMonthShort = 4,  // mm.yy
    kDateMonthLong = 5,   // mm.yyyy
};

// --- day numbers
// The day number of a date; 0 when day, month and year are all 0. Out-of-range
// parts are not refused: the formula's value is kept in 16 bits.
DateNum EncodeDateNum(std::uint16_t day, std::uint16_t month, std::uint16_t year);
DateParts DecodeDateNum(DateNum n);
std::uint16_t DayOfDateNum(DateNum n);
std::uint16_t MonthOfDateNum(DateNum n);
std::uint16_t YearOfDateNum(DateNum n);
// 1 = Monday .. 7 = Sunday.
std::uint16_t DayOfWeekNum(DateNum n);

// --- the system clock (local time)
DateNum TodayNum();
TodayDate TodayParts();
TimeParts NowTimeParts();

// --- calendar
// The two-digit-year window: 0..77 -> 2000..2077, 78..99 -> 1978..1999; any
// other value is a full year and stays as it is.
std::uint16_t ExpandYear(std::uint16_t year);
// The month's length (two-digit years widened); 0 for a month outside 1..12.
std::uint16_t DaysInMonth(std::uint16_t month, std::uint16_t year);

// --- date texts
// The day number of a typed date; 0 for an empty or all-zero date. In formats
// 4 and 5 the date is the first day of the month; a format-1 date lies in 2000.
DateNum DateTextToNum(std::string_view text, int format);
// The date in the format; day number 0 gives the format's zero text, a format
// outside 1..5 an empty text.
std::string DateNumToText(DateNum n, int format);
std::string DateNumToShortText(DateNum n);  // format 2
std::string DateNumToLongText(DateNum n);   // format 3
// A typed date is valid when it is all zero (the empty date) or a real date
// from 1900 to 2078 (in formats 4 and 5 the day is not checked).
bool IsValidDateText(std::string_view text, int format);
// The typed parts with a missing month and year taken from today, written in
// the format (an invalid day stays visible).
std::string CompleteDateText(std::string_view text, int format);
// The typed parts written in the format: two-digit parts padded, year widened.
std::string NormalizeDateText(std::string_view text, int format);

// --- month names (screen code page CP1250, lower case)
// "leden" .. "prosinec"; empty for a number outside 1..12.
std::string MonthName(int month);
// The names of months 1..n (n clipped to 1..12), each followed by ";".
std::string MonthNamesList(int n);
// " " + name + " " + four-digit year + " ": a two-digit year up to 88 is
// 20yy, from 89 on 19yy; a month outside 1..12 leaves the name empty.
std::string MonthYearText(int month, std::uint16_t twoDigitYear);

}  // namespace kavlen
