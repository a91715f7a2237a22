#include "base/text/code_page_literal.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "base/text/code_page.h"

// A character that a page lacks cannot be tested here, since it does not
// compile: "│"_win or "€"_kam stops the build with
//     error: call to non-'constexpr' function
//     'void kavlen::code_page_literal::CharacterMissingInCodePage()'

namespace kavlen {
namespace {

// Usable in constant expressions, and a view of a literal never dangles.
constexpr std::string_view kTitle = "Chyba"_win;
static_assert(kTitle == "Chyba");
static_assert("Čeština"_kam.size() == 7);
static_assert("Čeština"_kam.view()[0] == '\x80');
static_assert("Čeština"_win.view()[0] == '\xC8');
static_assert("Čeština"_lat.view()[0] == '\xAC');
static_assert("Čeština"_koi.view()[0] == '\xE3');
static_assert("§"_kam == "\xAD" && "§"_win == "\xA7" && "§"_lat == "\xF5");
static_assert("\x03Nelze"_kam.view()[0] == '\x03');
static_assert(""_kam.size() == 0);

std::string TakesString(const std::string& s) {
    return s;
}
std::string_view TakesView(std::string_view s) {
    return s;
}

TEST(CodePageLiteral, AgreesWithTheRuntimeConversion) {
    const char* const texts[] = {"Faktura nenalezena", "Příliš žluťoučký kůň úpěl ďábelské ódy",
                                 "ĽÚBOSŤ Ŕ ĺ ä ô Ö Ü", "Konec"};
    EXPECT_EQ("Faktura nenalezena"_kam.view(), Utf8ToCodePage(kKamenicky, texts[0]));
    EXPECT_EQ("Příliš žluťoučký kůň úpěl ďábelské ódy"_kam.str(),
              Utf8ToCodePage(kKamenicky, texts[1]));
    EXPECT_EQ("Příliš žluťoučký kůň úpěl ďábelské ódy"_win.str(),
              Utf8ToCodePage(kWin1250, texts[1]));
    EXPECT_EQ("Příliš žluťoučký kůň úpěl ďábelské ódy"_lat.str(),
              Utf8ToCodePage(kLatin2Dos, texts[1]));
    EXPECT_EQ("Příliš žluťoučký kůň úpěl ďábelské ódy"_koi.str(),
              Utf8ToCodePage(kKoi8Cs, texts[1]));
    EXPECT_EQ("ĽÚBOSŤ Ŕ ĺ ä ô Ö Ü"_kam.str(), Utf8ToCodePage(kKamenicky, texts[2]));
    EXPECT_EQ("┌─┐│└┘"_kam.str(), "\xDA\xC4\xBF\xB3\xC0\xD9");
    EXPECT_EQ("„€“"_win.str(), "\x84\x80\x93");
}

TEST(CodePageLiteral, ConvertsToStringAndView) {
    EXPECT_EQ(TakesString("Chyba"_win), "Chyba");
    EXPECT_EQ(TakesView("Účet"_kam), Utf8ToCodePage(kKamenicky, "Účet"));
    std::string s = "Účet"_kam;
    EXPECT_EQ(s.size(), 4u);
    EXPECT_STREQ("Konec"_kam.c_str(), "Konec");
    EXPECT_EQ(FileToScreen("Účet"_kam), Utf8ToCodePage(kWin1250, "Účet"));
}

}  // namespace
}  // namespace kavlen

namespace outside {
using namespace kavlen::literals;
static_assert("Účet"_win.size() == 4);
}  // namespace outside
