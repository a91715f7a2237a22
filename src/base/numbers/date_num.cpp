#include "base/numbers/date_num.h"

#include <array>
#include <ctime>

#include "base/text/code_page_literal.h"
#include "base/text/text_routines.h"

namespace kavlen {

namespace {

// The day numbers up to 28 February 1900 follow the calendar directly; the
// March-based formula below starts on 1 March 1900 (day 59).
constexpr int kLastDayOfFeb1900 = 58;

bool IsLeapYear(int year) {
    return year % 4 == 0 && year != 1900;
}

// A typed date cut into its numeric parts. A part that was not there at all is
// `missing`; it reads as 0 and a missing year is not widened.
struct TypedDate {
    int day = 0;
    int month = 0;
    int year = 0;
};

// Part k (1-based) of a date text: leading spaces skipped, then k - 1 runs of
// digits each with the one "." after it, then up to four digits.
struct PartValue {
    int value = 0;
    bool missing = false;
};

PartValue ReadPart(std::string_view text, int k) {
    std::size_t i = 0;
    while (i < text.size() && text[i] == ' ') ++i;
    auto isDigit = [&](std::size_t at) {
        return at < text.size() && text[at] >= '0' && text[at] <= '9';
    };
    for (int skip = 1; skip < k; ++skip) {
        while (isDigit(i)) ++i;
        if (i < text.size() && text[i] == '.') ++i;
    }
    if (i >= text.size()) return {0, true};
    int value = 0;
    for (int digits = 0; digits < 4 && isDigit(i); ++digits, ++i)
        value = value * 10 + (text[i] - '0');
    return {value, false};
}

bool IsMonthFormat(int format) {
    return format == kDateMonthShort || format == kDateMonthLong;
}

TypedDate ReadTypedDate(std::string_view text, int format) {
    TypedDate date;
    PartValue year{0, true};
    if (format >= kDateDayMonth && format <= kDateLong) {
        date.day = ReadPart(text, 1).value;
        date.month = ReadPart(text, 2).value;
        year = format == kDateDayMonth ? PartValue{0, false} : ReadPart(text, 3);
    } else if (IsMonthFormat(format)) {
        date.month = ReadPart(text, 1).value;
        year = ReadPart(text, 2);
    }
    if (!year.missing) date.year = ExpandYear(static_cast<std::uint16_t>(year.value));
    return date;
}

// An all-zero text reads as day 0, month 0 and the widened year 2000: that is
// the empty date.
void ClearEmptyDateYear(TypedDate& date) {
    if (date.day == 0 && date.month == 0 && date.year == 2000) date.year = 0;
}

std::string ZeroDateText(int format) {
    switch (format) {
        case kDateDayMonth:
            return "00.00";
        case kDateShort:
            return "00.00.00";
        case kDateLong:
            return "00.00.0000";
        case kDateMonthShort:
            return "00.00";
        case kDateMonthLong:
            return "00.0000";
        default:
            return {};
    }
}

std::string FormatDateParts(int day, int month, int year, int format) {
    std::string dd = IntToStrZero(day, 2);
    std::string mm = IntToStrZero(month, 2);
    switch (format) {
        case kDateDayMonth:
            return dd + "." + mm + ".";
        case kDateShort:
            return dd + "." + mm + "." + IntToStrZero(year % 100, 2);
        case kDateLong:
            return dd + "." + mm + "." + IntToStrZero(year, 4);
        case kDateMonthShort:
            return mm + "." + IntToStrZero(year % 100, 2);
        case kDateMonthLong:
            return mm + "." + IntToStrZero(year, 4);
        default:
            return {};
    }
}

// Typed parts written back as DateNumToText writes a date.
std::string FormatTypedDate(const TypedDate& date, int format) {
    if (date.day == 0 && date.month == 0 && date.year == 0) return ZeroDateText(format);
    return FormatDateParts(date.day, date.month, date.year, format);
}

// The local date and time of the system clock.
std::tm LocalNow(long* nanoseconds = nullptr) {
    timespec now{};
    clock_gettime(CLOCK_REALTIME, &now);
    std::tm local{};
    localtime_r(&now.tv_sec, &local);
    if (nanoseconds) *nanoseconds = now.tv_nsec;
    return local;
}

}  // namespace

DateNum EncodeDateNum(std::uint16_t day, std::uint16_t month, std::uint16_t year) {
    if (day == 0 && month == 0 && year == 0) return 0;
    int d = day, m = month, y = year;
    if (y == 1900 && m <= 2) {
        if (m == 0) return 0;
        return static_cast<DateNum>(m == 1 ? d - 1 : d + 30);
    }
    if (m > 2) {
        m -= 3;
    } else {
        m += 9;
        y -= 1;
    }
    // Division truncates toward zero, as the stored day numbers were made.
    int n = (m * 153 + 2) / 5 + ((y - 1900) * 1461) / 4 + d + kLastDayOfFeb1900;
    return static_cast<DateNum>(n);
}

DateParts DecodeDateNum(DateNum n) {
    if (n <= kLastDayOfFeb1900) {
        if (n <= 30) return {static_cast<std::uint16_t>(n + 1), 1, 1900};
        return {static_cast<std::uint16_t>(n - 30), 2, 1900};
    }
    int c = 4 * n - 233;
    int y = c / 1461;
    c = ((c % 1461) / 4) * 5 + 2;
    int m = c / 153;
    int d = (c % 153) / 5 + 1;
    y += 1900;
    if (m > 9) {
        m -= 9;
        ++y;
    } else {
        m += 3;
    }
    return {static_cast<std::uint16_t>(d), static_cast<std::uint16_t>(m),
            static_cast<std::uint16_t>(y)};
}

std::uint16_t DayOfDateNum(DateNum n) {
    return DecodeDateNum(n).day;
}
std::uint16_t MonthOfDateNum(DateNum n) {
    return DecodeDateNum(n).month;
}
std::uint16_t YearOfDateNum(DateNum n) {
    return DecodeDateNum(n).year;
}

std::uint16_t DayOfWeekNum(DateNum n) {
    // 2 January 1994 was a Sunday.
    constexpr int kSunday = 34334;
    if (n >= kSunday) {
        int d = (n - kSunday) % 7;
        return static_cast<std::uint16_t>(d == 0 ? 7 : d);
    }
    return static_cast<std::uint16_t>(7 - (kSunday - n) % 7);
}

DateNum TodayNum() {
    TodayDate today = TodayParts();
    return EncodeDateNum(today.day, today.month, today.year);
}

TodayDate TodayParts() {
    std::tm local = LocalNow();
    return {static_cast<std::uint16_t>(local.tm_year + 1900),
            static_cast<std::uint16_t>(local.tm_mon + 1), static_cast<std::uint16_t>(local.tm_mday),
            static_cast<std::uint16_t>(local.tm_wday == 0 ? 7 : local.tm_wday)};
}

TimeParts NowTimeParts() {
    long nanoseconds = 0;
    std::tm local = LocalNow(&nanoseconds);
    // A leap second reads as the 59th.
    return {static_cast<std::uint16_t>(local.tm_hour), static_cast<std::uint16_t>(local.tm_min),
            static_cast<std::uint16_t>(local.tm_sec > 59 ? 59 : local.tm_sec),
            static_cast<std::uint16_t>(nanoseconds / 1000000)};
}

std::uint16_t ExpandYear(std::uint16_t year) {
    if (year <= 77) return static_cast<std::uint16_t>(year + 2000);
    if (year <= 99) return static_cast<std::uint16_t>(year + 1900);
    return year;
}

std::uint16_t DaysInMonth(std::uint16_t month, std::uint16_t year) {
    static constexpr std::array<std::uint16_t, 12> kLengths = {31, 28, 31, 30, 31, 30,
                                                               31, 31, 30, 31, 30, 31};
    if (month < 1 || month > 12) return 0;
    if (month == 2 && IsLeapYear(ExpandYear(year))) return 29;
    return kLengths[month - 1];
}

DateNum DateTextToNum(std::string_view text, int format) {
    TypedDate date = ReadTypedDate(text, format);
    ClearEmptyDateYear(date);
    if (IsMonthFormat(format) && date.day == 0 && date.month != 0 && date.year != 0) date.day = 1;
    return EncodeDateNum(static_cast<std::uint16_t>(date.day),
                         static_cast<std::uint16_t>(date.month),
                         static_cast<std::uint16_t>(date.year));
}

std::string DateNumToText(DateNum n, int format) {
    if (n == 0) return ZeroDateText(format);
    DateParts date = DecodeDateNum(n);
    return FormatDateParts(date.day, date.month, date.year, format);
}

std::string DateNumToShortText(DateNum n) {
    return DateNumToText(n, kDateShort);
}
std::string DateNumToLongText(DateNum n) {
    return DateNumToText(n, kDateLong);
}

bool IsValidDateText(std::string_view text, int format) {
    TypedDate date = ReadTypedDate(text, format);
    ClearEmptyDateYear(date);
    if (date.day == 0 && date.month == 0 && date.year == 0) return true;
    if (date.month < 1 || date.month > 12 || date.year < 1900 || date.year > 2078) return false;
    if (IsMonthFormat(format)) date.day = 1;
    return date.day >= 1 && date.day <= DaysInMonth(static_cast<std::uint16_t>(date.month),
                                                    static_cast<std::uint16_t>(date.year));
}

std::string CompleteDateText(std::string_view text, int format) {
    TypedDate date = ReadTypedDate(text, format);
    ClearEmptyDateYear(date);
    if (date.month == 0 && date.day != 0) date.month = TodayParts().month;
    if (date.year == 0 && date.month != 0) date.year = TodayParts().year;
    return FormatTypedDate(date, format);
}

std::string NormalizeDateText(std::string_view text, int format) {
    return FormatTypedDate(ReadTypedDate(text, format), format);
}

std::string MonthName(int month) {
    static constexpr std::string_view kNames[] = {
        "leden"_win,    "únor"_win,  "březen"_win, "duben"_win, "květen"_win,   "červen"_win,
        "červenec"_win, "srpen"_win, "září"_win,   "říjen"_win, "listopad"_win, "prosinec"_win};
    if (month < 1 || month > 12) return {};
    return std::string(kNames[month - 1]);
}

std::string MonthNamesList(int n) {
    n = n < 1 ? 1 : n > 12 ? 12 : n;
    std::string list;
    for (int month = 1; month <= n; ++month) list += MonthName(month) + ";";
    return list;
}

std::string MonthYearText(int month, std::uint16_t twoDigitYear) {
    int year = twoDigitYear <= 88 ? 2000 + twoDigitYear : 1900 + twoDigitYear;
    return " " + MonthName(month) + " " + IntToStrPlain(year) + " ";
}

}  // namespace kavlen
