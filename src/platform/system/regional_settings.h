#pragma once
// The user's regional settings, as the original platform's regional settings
// give the decimal separator and the date and time formats. The program has
// one date and number format: the locale of the environment (LC_ALL, then
// LC_TIME or LC_NUMERIC, then LANG) when it is a Czech one, and the Czech
// formats otherwise ("14.12.2026 05:14:32", "1 234,50"), so that a C or an
// English locale does not bring "12/14/26" or "1234.50" into Czech windows.

#include <cstdint>
#include <ctime>
#include <string>
#include <string_view>

namespace kavlen {

// True when the environment's locale for dates (numbers) is a Czech one ("cs...").
bool RegionalDatesCzech();
bool RegionalNumbersCzech();

char RegionalDecimalSeparator();

// The short date format: the order of day, month and year ('D', 'M', 'Y')
// and the separator between them.
struct RegionalDateFormat {
    char order[3] = {'D', 'M', 'Y'};
    char separator = '.';
};
RegionalDateFormat RegionalShortDate();

// The time as short date and long time text, "14.12.2026 05:14:32" and the like.
std::string RegionalDateTimeText(std::time_t time);
// The same for a date and time given by its parts (tm_year from 1900, tm_mon from 0).
std::string RegionalDateTimeText(const std::tm& time);

// A number with `decimals` decimals (rounded half away from zero), the
// thousands grouped by a blank and the regional decimal separator:
// "80 700,948".
std::string RegionalNumberText(double value, int decimals);
// The same without the grouping: "80700,948".
std::string RegionalFixedText(double value, int decimals);

// A number as the user types it: blanks (the grouping, and around it) left
// out, "," or "." as the decimal separator, an optional sign; read the same
// whatever the C library's locale says. False for anything else.
bool RegionalNumberFromText(std::string_view text, double& value);

}  // namespace kavlen
