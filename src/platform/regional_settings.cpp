#include "platform/regional_settings.h"

#include <langinfo.h>
#include <locale.h>

#include <cstring>

namespace kavlen {
namespace {

// The user's locale, or the C locale when the environment names none that exists.
locale_t UserLocale() {
    static locale_t locale = [] {
        locale_t l = newlocale(LC_ALL_MASK, "", static_cast<locale_t>(0));
        return l ? l : newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(0));
    }();
    return locale;
}

}  // namespace

char RegionalDecimalSeparator() {
    const char* radix = nl_langinfo_l(RADIXCHAR, UserLocale());
    return radix && *radix ? radix[0] : '.';
}

RegionalDateFormat RegionalShortDate() {
    RegionalDateFormat format;
    const char* pattern = nl_langinfo_l(D_FMT, UserLocale());
    if (!pattern) return format;
    int parts = 0;
    bool separatorFound = false;
    for (const char* p = pattern; *p && parts < 3; ++p) {
        if (*p == '%') {
            ++p;
            while (*p == '-' || *p == '_' || *p == '0' || *p == 'E' || *p == 'O') ++p;
            char c = *p;
            if (c == 'd' || c == 'e') format.order[parts++] = 'D';
            else if (c == 'm') format.order[parts++] = 'M';
            else if (c == 'y' || c == 'Y') format.order[parts++] = 'Y';
            if (!c) break;
        } else if (!separatorFound && parts > 0) {
            format.separator = *p;
            separatorFound = true;
        }
    }
    if (parts < 3) format = RegionalDateFormat{};
    return format;
}

std::string RegionalDateTimeText(std::time_t time) {
    struct tm t {};
    if (!localtime_r(&time, &t)) return {};
    char text[128];
    std::size_t n = strftime_l(text, sizeof text, "%x %X", &t, UserLocale());
    return std::string(text, n);
}

}  // namespace kavlen
