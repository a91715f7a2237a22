#include "platform/system/regional_settings.h"

#include <gtest/gtest.h>

#include <clocale>
#include <cstdlib>
#include <ctime>
#include <string>

#include "testing/czech_locale.h"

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
        if (had_)
            setenv("LC_ALL", old_.c_str(), 1);
        else
            unsetenv("LC_ALL");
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
        {80700948 / 1024.0, 3, "78 809,520"},
        {0.5, 3, "0,500"},
        {999.9996, 3, "1 000,000"},
        {1234567, 0, "1 234 567"},
        {-1234.5, 2, "-1 234,50"},
        {-0.001, 2, "0,00"},
        {100, 0, "100"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(RegionalNumberText(c.value, c.decimals), c.text) << c.value;
}

// Qt takes the C library's locale from the environment; a Czech one makes
// printf write "762184,453", which the grouping then cut into "762 18, 453".
TEST(RegionalSettings, NumbersStayWholeUnderTheCLibrarysCzechLocale) {
    testing::CzechNumericLocale czech;
    if (!czech.Active()) GTEST_SKIP() << "no Czech locale on this machine";
    EXPECT_EQ(RegionalNumberText(762184.453, 3), "762 184,453");
    EXPECT_EQ(RegionalFixedText(762184.453, 3), "762184,453");
    double value = 0;
    EXPECT_TRUE(RegionalNumberFromText("19.90", value));
    EXPECT_DOUBLE_EQ(value, 19.9) << "a point is read as the decimal separator there too";
}

// What the user types is read one way: the grouping blanks left out, a comma
// or a point as the separator; anything else is no number.
TEST(RegionalSettings, TypedNumbersAreReadWithEitherSeparator) {
    const struct {
        const char* text;
        bool number;
        double value;
    } cases[] = {
        {"1 234,50", true, 1234.5},
        {"1234.5", true, 1234.5},
        {" -12,4 ", true, -12.4},
        {"+3", true, 3},
        {",5", true, 0.5},
        {"7.", true, 7},
        {"", false, 0},
        {"-", false, 0},
        {"1,2,3", false, 0},
        {"12a", false, 0},
        {"1e5", false, 0},
    };
    for (const auto& c : cases) {
        double value = -99;
        EXPECT_EQ(RegionalNumberFromText(c.text, value), c.number) << c.text;
        if (c.number) EXPECT_DOUBLE_EQ(value, c.value) << c.text;
    }
    LocaleEnv env("C");
    EXPECT_EQ(RegionalFixedText(-1234.5, 2), "-1234,50");
}

}  // namespace
}  // namespace kavlen
