// Countries of origin, EU states, regions and customs codes, over small text
// files in the program directory.

#include "codelists/own_lists/countries_of_origin.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <filesystem>
#include <fstream>

#include "base/text/code_page.h"
#include "base/text/code_page_literal.h"
#include "codelists/own_lists/customs_codes.h"
#include "core/program/core_test_fixture.h"

namespace kavlen {
namespace {

// Code page 2 is the one the loaders convert from, so file contents go through here, while
// expected values use the _kam literals.
std::string Win(std::string_view utf8) {
    return Utf8ToCodePage(2, utf8);
}

class CountriesTest : public testing::CoreTest {
protected:
    void SetUp() override {
        CoreTest::SetUp();
        // The loaders append file names directly, so the closing backslash is required. The same
        // directory is reached as drives.File("PRG") when a test writes its files.
        ProgramDirectory = "C:\\PRG\\";
        std::filesystem::create_directories(drives.File("PRG"));
        std::filesystem::create_directories(drives.File("FIRMA"));
    }
    // The lists are globals, and most loaders return at once when their list exists; without these
    // calls one test would see the files of the test before it.
    void TearDown() override {
        FreeCountriesOfOrigin();
        FreeEUStates();
        FreeCustomsCodes();
        FreeStatisticalCodes();
        FreeCustomsUnits();
        CoreTest::TearDown();
    }
    void Write(const std::string& relative, const std::string& bytes) {
        std::ofstream(drives.File(relative), std::ios::binary) << bytes;
    }
    testing::MappedDrives drives;
};

TEST_F(CountriesTest, TariffCodesDropARepeatedCodeAndStatisticalCodesKeepEveryLine) {
    // The first code has two leading blanks, so the second line is recognised as a repeat only
    // after they are stripped.
    Write("PRG/CIS_KN8.TXT",
          "  01012100|KS|" + Win("Koně čistokrevní") + "\r\n01012100|KG|jiný\r\n02011000|KG|\r\n");
    Write("PRG/CIS_STAT.TXT", "01012100|10|" + Win("plemenní") + "\r\n01012100|90|ostatní\r\n");
    Write("PRG/CIS_MERJ.TXT", "KG  kilogram\r\nKS  kus\r\nL   litr\r\n");
    LoadCustomsCodes();
    LoadStatisticalCodes();
    LoadCustomsUnits();
    ASSERT_TRUE(CustomsCodes);
    ASSERT_EQ(CustomsCodes->Items.size(), 2u);
    EXPECT_EQ(CustomsCodes->Items[0].code, "01012100");
    EXPECT_EQ(CustomsCodes->Items[0].second, "KS");
    EXPECT_EQ(CustomsCodes->Items[0].description, "Koně čistokrevní"_kam.str());
    EXPECT_EQ(CustomsCodes->Items[1].description, " ") << "an empty description is one blank";
    EXPECT_EQ(StatisticalCodes->Items.size(), 2u);
    // The tariff line gives unit KS, and the line "KS  kus" gives its text from the fifth
    // character on.
    EXPECT_EQ(CustomsUnitText("01012100"), "kus");
    // KM sorts after "KG  kilogram" and before "KS  kus", so the search stops at the KS line.
    EXPECT_EQ(UnitOfMeasureText("KM"), "kus") << "the next unit in order";
    EXPECT_EQ(UnitOfMeasureText("M"), "") << "past the last line";
    auto stat = NewStatisticalCodeLookup("01012100");
    ASSERT_EQ(stat->Count(), 2);
    EXPECT_EQ(stat->LineAt(0), "10 " + "plemenní"_kam.str());
    EXPECT_EQ(NewCustomsCodeLookup(true)->Count(), 3) << "the empty line first";
}

TEST_F(CountriesTest, WithoutFilesTheListsHoldOnlyTheirFixedLines) {
    LoadCustomsCodes();
    LoadCountriesOfOrigin();
    // The tariff loader does not publish an empty list, whereas the country list has its unknown
    // origin line from the constructor.
    EXPECT_FALSE(CustomsCodes) << "no tariff codes: not loaded";
    ASSERT_EQ(StatySP->Lines.size(), 1u);
    EXPECT_EQ(StatySP->Lines[0], "  0    Původ neznámý"_kam.str());
    EXPECT_EQ(CountryOfOriginCode(4), "CZ");
    EXPECT_EQ(CustomsUnitText("01012100"), "");
}

TEST_F(CountriesTest, CountryLinesTakeTheirNumberRightAlignedAndALaterEqualNumberIsDropped) {
    // 044 and 44 become the same number and the first one stays; 040 is last in the file but must
    // sort before 44.
    Write("PRG/CIS_ZEME.TXT",
          "004|DE|" + Win("Německo") + "\r\n044|XA|Prvni\r\n44|XB|Druha\r\n040|AT|Rakousko\r\n");
    // Country 5 exists here alone, so the "CZ" expected for 5 below shows that the two files are
    // not merged.
    Write("FIRMA/KVC09.DAT", "005|DK|Dansko\r\n");
    LoadCountriesOfOrigin();
    const std::vector<std::string> expected{"  0    Původ neznámý"_kam, "  4 DE Německo"_kam,
                                            " 40 AT Rakousko", " 44 XA Prvni"};
    EXPECT_EQ(StatySP->Lines, expected) << "CIS_ZEME.TXT wins over KVC09.DAT";
    for (auto [number, code] : std::vector<std::pair<int, std::string>>{
             {4, "DE"}, {44, "XA"}, {5, "CZ"}, {0, "CZ"}, {-1, "CZ"}})
        EXPECT_EQ(CountryOfOriginCode(number), code) << number;
    EXPECT_EQ(CountryLineByCode("AT"), " 40 AT Rakousko");
    EXPECT_EQ(CountryLineByCode("XX"), "");
}

TEST_F(CountriesTest, TheEuPickListNeverOffersCzAndIsKeyedByTheCode) {
    TLookupStat states;
    // The fixed table has 25 states, less CZ.
    EXPECT_EQ(states.Count(), 24);
    for (std::int32_t i = 0; i < states.Count(); ++i)
        EXPECT_NE(states.LineAt(i).substr(4, 2), "CZ");
    EXPECT_TRUE(states.CheckKey("DE"));
    auto regions = NewRegionOfOriginLookup();
    EXPECT_EQ(regions->Count(), 16);
    EXPECT_TRUE(regions->CheckKey("80"));
    std::string name;
    regions->NameOfKey("80", name);
    EXPECT_EQ(name, "Moravskoslezský kraj"_kam.str());
}

TEST_F(CountriesTest, CustomsCodeFilled) {
    // Seven zeros count as filled, because only the exact eight-zero text is treated as no code.
    for (auto [text, filled] : std::vector<std::pair<std::string, bool>>{
             {"        ", false}, {"00000000", false}, {"0000000", true}, {"01012100", true}})
        EXPECT_EQ(IsCustomsCodeFilled(text), filled) << text;
}

}  // namespace
}  // namespace kavlen
