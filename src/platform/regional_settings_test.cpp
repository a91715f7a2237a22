#include "platform/regional_settings.h"

#include <gtest/gtest.h>

#include <clocale>
#include <cstdlib>
#include <string>
#include <ctime>

namespace kavlen {
namespace {

// Sets LC_ALL for the scope and restores it.
class LocaleEnv {
public:
    explicit LocaleEnv(const char* name) {
        if (const char* old = std::getenv("LC_ALL")) old_ = old, had_ = true;
        setenv("LC_ALL", name, 1);
    }
    ~LocaleEnv() {
        if (had_) setenv("LC_ALL", old_.c_str(), 1);
        else unsetenv("LC_ALL");
    }

private:
    std::string old_;
    bool had_ = false;
};

std::time_t LocalTime(int year, int month, int day, int hour, int minute, int second) {
    struct tm t {};
    t.tm_year = year - 1900;
    t.tm_mon = month - 1;
    t.tm_mday = day;
    t.tm_hour = hour;
    t.tm_min = minute;
    t.tm_sec = second;
    t.tm_isdst = -1;
    return mktime(&t);
}

TEST(RegionalSettings, OtherThanCzechLocalesGiveTheCzechFormats) {
    for (const char* name : {"C", "POSIX", "en_US.UTF-8", "de_DE.UTF-8"}) {
        SCOPED_TRACE(name);
        LocaleEnv env(name);
        EXPECT_FALSE(RegionalDatesCzech());
        EXPECT_EQ(RegionalDateTimeText(LocalTime(2026, 12, 4, 5, 14, 32)), "04.12.2026 05:14:32");
        EXPECT_EQ(RegionalDecimalSeparator(), ',');
        const RegionalDateFormat date = RegionalShortDate();
        EXPECT_EQ(std::string(date.order, 3), "DMY");
        EXPECT_EQ(date.separator, '.');
    }
}

TEST(RegionalSettings, ACzechLocaleIsTakenAsItIs) {
    LocaleEnv env("cs_CZ.UTF-8");
    EXPECT_TRUE(RegionalDatesCzech());
    EXPECT_TRUE(RegionalNumbersCzech());
    // Whether or not the system has the locale, the formats are Czech ones.
    EXPECT_EQ(RegionalDecimalSeparator(), ',');
    const std::string text = RegionalDateTimeText(LocalTime(2026, 12, 14, 11, 51, 3));
    EXPECT_NE(text.find("14.12.2026"), std::string::npos) << text;
    EXPECT_NE(text.find("11:51:03"), std::string::npos) << text;
}

TEST(RegionalSettings, NumbersAreGroupedByThousands) {
    LocaleEnv env("C");
    const struct {
        double value;
        int decimals;
        const char* text;
    } cases[] = {
        {80700948 / 1024.0, 3, "78 809,520"}, {0.5, 3, "0,500"},      {999.9996, 3, "1 000,000"},
        {1234567, 0, "1 234 567"},            {-1234.5, 2, "-1 234,50"}, {-0.001, 2, "0,00"},
        {100, 0, "100"},
    };
    for (const auto& c : cases) EXPECT_EQ(RegionalNumberText(c.value, c.decimals), c.text) << c.value;
}

// Qt takes the C library's locale from the environment; a Czech one makes
// printf write "762184,453", which the grouping then cut into "762 18, 453".
TEST(RegionalSettings, NumbersStayWholeUnderTheCLibrarysCzechLocale) {
    const std::string saved = std::setlocale(LC_NUMERIC, nullptr);
    if (std::setlocale(LC_NUMERIC, "cs_CZ.UTF-8") == nullptr && std::setlocale(LC_NUMERIC, "de_DE.UTF-8") == nullptr)
        GTEST_SKIP() << "no locale with a decimal comma on this machine";
    const std::string text = RegionalNumberText(762184.453, 3);
    std::setlocale(LC_NUMERIC, saved.c_str());
    EXPECT_EQ(text.substr(0, 7), "762 184");
    EXPECT_EQ(text.substr(8), "453");
}

}  // namespace
}  // namespace kavlen
