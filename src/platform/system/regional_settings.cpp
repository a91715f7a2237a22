#include "platform/system/regional_settings.h"

#include <langinfo.h>
#include <locale.h>

#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>

namespace kavlen {
namespace {

// The locale name the environment gives a category, as setlocale reads it.
std::string EnvLocaleName(const char* category) {
    for (const char* name : {"LC_ALL", category, "LANG"}) {
        const char* value = std::getenv(name);
        if (value && *value) return value;
    }
    return "C";
}

bool IsCzechName(const std::string& name) {
    return name.size() >= 2 && name.compare(0, 2, "cs") == 0;
}

// The environment's locale when it is a Czech one that exists; null otherwise
// (then the Czech formats are built here). Made again when the name changes.
locale_t CzechLocale(const char* category) {
    static std::mutex mutex;
    static std::string cachedName;
    static locale_t cached = static_cast<locale_t>(0);
    const std::string name = EnvLocaleName(category);
    std::lock_guard lock(mutex);
    if (name != cachedName) {
        if (cached) freelocale(cached);
        cached = IsCzechName(name) ? newlocale(LC_ALL_MASK, name.c_str(), static_cast<locale_t>(0))
                                   : static_cast<locale_t>(0);
        cachedName = name;
    }
    return cached;
}

std::string Two(int n) {
    char text[8];
    std::snprintf(text, sizeof text, "%02d", n);
    return text;
}

}  // namespace

bool RegionalDatesCzech() {
    return IsCzechName(EnvLocaleName("LC_TIME"));
}
bool RegionalNumbersCzech() {
    return IsCzechName(EnvLocaleName("LC_NUMERIC"));
}

char RegionalDecimalSeparator() {
    if (locale_t czech = CzechLocale("LC_NUMERIC")) {
        const char* radix = nl_langinfo_l(RADIXCHAR, czech);
        if (radix && radix[0] && !(radix[0] & 0x80) && !radix[1]) return radix[0];
    }
    return ',';
}

RegionalDateFormat RegionalShortDate() {
    RegionalDateFormat format;
    locale_t czech = CzechLocale("LC_TIME");
    const char* pattern = czech ? nl_langinfo_l(D_FMT, czech) : nullptr;
    if (!pattern) return format;
    int parts = 0;
    bool separatorFound = false;
    for (const char* p = pattern; *p && parts < 3; ++p) {
        if (*p == '%') {
            ++p;
            while (*p == '-' || *p == '_' || *p == '0' || *p == 'E' || *p == 'O') ++p;
            char c = *p;
            if (c == 'd' || c == 'e')
                format.order[parts++] = 'D';
            else if (c == 'm')
                format.order[parts++] = 'M';
            else if (c == 'y' || c == 'Y')
                format.order[parts++] = 'Y';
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
    return RegionalDateTimeText(t);
}

std::string RegionalDateTimeText(const std::tm& t) {
    if (locale_t czech = CzechLocale("LC_TIME")) {
        char text[128];
        const std::size_t n = strftime_l(text, sizeof text, "%x %X", &t, czech);
        if (n > 0) return std::string(text, n);
    }
    return Two(t.tm_mday) + "." + Two(t.tm_mon + 1) + "." + std::to_string(t.tm_year + 1900) + " " +
           Two(t.tm_hour) + ":" + Two(t.tm_min) + ":" + Two(t.tm_sec);
}

namespace {

std::string NumberText(double value, int decimals, bool grouped) {
    decimals = decimals < 0 ? 0 : decimals > 15 ? 15 : decimals;
    if (!std::isfinite(value)) return value != value ? "NAN" : value > 0 ? "INF" : "-INF";
    const double scale = std::pow(10.0, decimals);
    const double rounded = std::round(std::fabs(value) * scale) / scale;
    // Digits with a point whatever the C library's locale (Qt takes it from
    // the environment, where printf would write "762184,453").
    char digits[400];
    const auto written =
        std::to_chars(digits, digits + sizeof digits, rounded, std::chars_format::fixed, decimals);
    std::string whole(digits, written.ec == std::errc() ? written.ptr : digits);
    std::string fraction;
    if (const std::size_t point = whole.find('.'); point != std::string::npos) {
        fraction = whole.substr(point + 1);
        whole.resize(point);
    }
    std::string text = value < 0 && rounded != 0 ? "-" : "";
    for (std::size_t i = 0; i < whole.size(); ++i) {
        if (grouped && i > 0 && (whole.size() - i) % 3 == 0) text += ' ';
        text += whole[i];
    }
    if (!fraction.empty()) text += RegionalDecimalSeparator() + fraction;
    return text;
}

}  // namespace

std::string RegionalNumberText(double value, int decimals) {
    return NumberText(value, decimals, true);
}

std::string RegionalFixedText(double value, int decimals) {
    return NumberText(value, decimals, false);
}

bool RegionalNumberFromText(std::string_view text, double& value) {
    std::string plain;
    for (char c : text) {
        if (c == ' ') continue;
        plain += c == ',' ? '.' : c;
    }
    std::size_t from = !plain.empty() && (plain[0] == '-' || plain[0] == '+') ? 1 : 0;
    bool digits = false, point = false;
    for (std::size_t i = from; i < plain.size(); ++i) {
        if (plain[i] >= '0' && plain[i] <= '9')
            digits = true;
        else if (plain[i] == '.' && !point)
            point = true;
        else
            return false;
    }
    if (!digits) return false;
    double read = 0;
    const char* first = plain.data() + from;
    const char* last = plain.data() + plain.size();
    const auto [end, error] = std::from_chars(first, last, read, std::chars_format::fixed);
    if (error != std::errc() || end != last) return false;
    value = from == 1 && plain[0] == '-' ? -read : read;
    return true;
}

}  // namespace kavlen
