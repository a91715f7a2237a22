/*
 * Filters typed keys, formats reals, checks typed dates and builds version texts. Real formatting
 * and date checking take separators and field order from the regional settings. The version texts
 * read ProgramFileVersion and fall back to zeros while it is empty; the report title is cut from
 * the four-number text.
 */
#include "base/files/library_twins.h"

#include <cmath>
#include <cstdio>

#include "platform/system/regional_settings.h"

namespace kavlen {

std::optional<VersionRecord> ProgramFileVersion;

void DigitsOnlyKey(char& key) {
    // Taken as unsigned so that characters above 127 are discarded too, where plain char is signed
    // and they would compare below 31.
    auto code = static_cast<unsigned char>(key);
    if (code > 31 && !(key >= '0' && key <= '9')) key = 0;
}

std::string RealToStrFixed(int precision, int digits, double value) {
    precision = precision < 1 ? 1 : precision > 18 ? 18 : precision;
    digits = digits < 0 ? 0 : digits > 18 ? 18 : digits;
    char text[512];
    if (!std::isfinite(value)) {
        std::snprintf(text, sizeof text, "%s",
                      std::isnan(value) ? "NAN"
                      : value > 0       ? "INF"
                                        : "-INF");
        return text;
    }
    // Rounded to the precision's significant digits first.
    char rounded[64];
    std::snprintf(rounded, sizeof rounded, "%.*e", precision - 1, value);
    double r = std::strtod(rounded, nullptr);
    // Counted on the rounded value, since rounding can add a digit: 999.6 at precision 3 becomes
    // 1000, four digits, and so goes to scientific form. Zero is set apart because its logarithm
    // is minus infinity, which no int can hold.
    int integerDigits = r == 0 ? 1 : static_cast<int>(std::floor(std::log10(std::fabs(r)))) + 1;
    if (integerDigits > precision)
        std::snprintf(text, sizeof text, "%.*E", precision - 1, r);
    else
        std::snprintf(text, sizeof text, "%.*f", digits, r);
    std::string result(text);
    char separator = RegionalDecimalSeparator();
    for (char& c : result)
        if (c == '.') c = separator;
    return result;
}

bool IsValidSystemDate(std::string_view text) {
    RegionalDateFormat format = RegionalShortDate();
    while (!text.empty() && text.front() == ' ') text.remove_prefix(1);
    while (!text.empty() && text.back() == ' ') text.remove_suffix(1);
    int numbers[3] = {0, 0, 0};
    int count = 0;
    std::size_t pos = 0;
    // Running up to and including the text's size makes an empty text or a trailing separator
    // yield an empty part, which is refused.
    while (pos <= text.size()) {
        std::size_t end = text.find(format.separator, pos);
        std::string_view part =
            text.substr(pos, end == std::string_view::npos ? std::string_view::npos : end - pos);
        // At most four digits a part keeps each number within 9999, so neither the sum nor the
        // later 16-bit casts overflow.
        if (part.empty() || part.size() > 4 || count == 3) return false;
        int n = 0;
        for (char c : part) {
            if (c < '0' || c > '9') return false;
            n = n * 10 + (c - '0');
        }
        numbers[count++] = n;
        if (end == std::string_view::npos) break;
        pos = end + 1;
    }
    if (count < 2) return false;
    int day = 0, month = 0, year = -1;
    int field = 0;
    for (char which : format.order) {
        if (which == 'Y' && count == 2) continue;  // the year left out: this year
        // The index moves only for fields that were typed: with order YMD and two numbers 3 and 5,
        // the year is skipped and they become month 3, day 5.
        int n = numbers[field++];
        if (which == 'D')
            day = n;
        else if (which == 'M')
            month = n;
        else
            year = n;
    }
    if (year < 0)
        year = TodayParts().year;
    else if (year < 100)
        year = ExpandYear(static_cast<std::uint16_t>(year));
    if (year < 1 || month < 1 || month > 12 || day < 1) return false;
    return day <= DaysInMonth(static_cast<std::uint16_t>(month), static_cast<std::uint16_t>(year));
}

std::string ProgramVersionText(VersionRecord& version) {
    if (!ProgramFileVersion) {
        version = VersionRecord{};
        return "0.0.0.0.";
    }
    version = *ProgramFileVersion;
    return std::to_string(version.major) + "." + std::to_string(version.minor) + "." +
           std::to_string(version.release) + ".";
}

std::string FileVersionText() {
    if (!ProgramFileVersion) return "0.0.0.0";
    const VersionRecord& v = *ProgramFileVersion;
    return std::to_string(v.major) + "." + std::to_string(v.minor) + "." +
           std::to_string(v.release) + "." + std::to_string(v.build);
}

std::string ReportVersionText() {
    // The cut spares the prefix: 10.20.300.12345 has 15 characters and gives V.10.20.300.1234.
    return "V." + FileVersionText().substr(0, 14);
}

std::string LibIntToStrZero(std::int32_t value, int width) {
    std::string plain = IntToStrPlain(value);
    if (static_cast<int>(plain.size()) >= width) return plain;
    return IntToStrZero(value, width);
}

}  // namespace kavlen
