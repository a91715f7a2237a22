#pragma once
// The user's regional settings (the locale of the environment: LC_ALL,
// LC_NUMERIC, LC_TIME, LANG), as the original platform's regional settings
// give the decimal separator and the date and time formats.

#include <ctime>
#include <string>

namespace kavlen {

char RegionalDecimalSeparator();

// The short date format: the order of day, month and year ('D', 'M', 'Y')
// and the separator between them.
struct RegionalDateFormat {
    char order[3] = {'D', 'M', 'Y'};
    char separator = '.';
};
RegionalDateFormat RegionalShortDate();

// The time as short date and long time text, "14.12.2026 5:14:32" and the like.
std::string RegionalDateTimeText(std::time_t time);

}  // namespace kavlen
